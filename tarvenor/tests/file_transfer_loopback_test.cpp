// The file sending and equipment upgrade runs against the loopback server:
// the file is uploaded once, then each device gets its transfer or upgrade
// session in turn, with scripted failures, an offline device, and stop and
// continue that skip the devices already done.
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/devices/files/file_transfer_link.h"
#include "tarvenor/devices/files/promote_run.h"
#include "tarvenor/devices/files/send_file_run.h"
#include "tarvenor/devices/files/upgrade_notice_sender.h"
#include "tarvenor/tests/loopback_login.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/area_transfers.h"
#include "tools/platform-sim/device_texts.h"
#include "tools/platform-sim/upgrade_transfers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace file_transfer_loopback_test {

// Cuts each wide character to one byte, which is right for plain ASCII. The tests pass digits,
// state marks and texts such as SUCCESS.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Texts and questions shared by both ports.
struct Answers {
    // Read by IsOnline alone. The loopback server does not know this set; its own device failures
    // are scripted separately.
    std::set<long> offline;
    // Both ports append here, and the tests take the first entry as the sign that a run has ended.
    // It has to be cleared before a second run, or the wait would return at once.
    std::vector<std::string> tips;
    bool IsOnline(long device) const { return !offline.count(device); }
};

class FileTransferLoopbackTest : public loopback_login::LoopbackLoginTest, public wnd::IMessageTarget {
protected:
    FileTransferLoopbackTest() : LoopbackLoginTest(12) {}

    struct SendPort : CSendFileRun::Port {
        // Set in SetUp before the run is built; the calls below go through it to the fixture's
        // link and answers.
        FileTransferLoopbackTest* test = nullptr;
        bool OpenUpload(const std::wstring& path) override
        {
            // The run hands over a path and nothing else, so the file information the upload needs
            // is read here.
            _tagUpgradeFileInfo info{};
            SVRLINK_GetDevUpgradeFileInfoW(path.c_str(), &info);
            return test->link->OpenUpgradeUpload(path, info);
        }
        bool ServerFile(int& id, std::string& name) override { return test->link->DestFile(id, name); }
        void CloseUpload() override { test->link->CloseUpload(); }
        bool OpenDeviceSend(long device, int fileKind, int id, const std::string& name) override
        {
            // The runs know devices by number, the link by text, so the id is converted on the
            // way.
            return test->link->OpenDeviceFile(std::to_string(device), fileKind, id, name);
        }
        void CloseDeviceSend() override { test->link->CloseDevice(); }
        bool IsOnline(long device) override { return test->answers.IsOnline(device); }
        // Answers yes to each question, so no run waits for a user.
        bool Ask(int) override { return true; }
        void Tip(int textId) override { test->answers.tips.push_back(std::to_string(textId)); }
        void Message(const std::wstring& text) override { test->answers.tips.push_back(Narrow(text)); }
        // Returns the id instead of a text, so a state such as \"#40058\" shows which text was
        // chosen without a language file. ErrorText does the same for codes: 5 becomes \"E5\".
        std::wstring Text(int textId) override { return L"#" + std::to_wstring(textId); }
        std::wstring ErrorText(int code) override { return L"E" + std::to_wstring(code); }
        void RestoreWindows() override {}
    };

    struct PromotePort : CPromoteRun::Port {
        FileTransferLoopbackTest* test = nullptr;
        bool OpenUpload(const std::wstring& path, const _tagUpgradeFileInfo& info) override
        {
            return test->link->OpenUpgradeUpload(path, info);
        }
        bool ServerFile(int& id, std::string& name) override { return test->link->DestFile(id, name); }
        void CloseUpload() override { test->link->CloseUpload(); }
        bool OpenDeviceUpgrade(long device, const _tagUpgradeFileInfo& info, int id, const std::string& name) override
        {
            return test->link->OpenDeviceUpgrade(std::to_string(device), info, id, name);
        }
        void CloseDeviceUpgrade() override { test->link->CloseDevice(); }
        bool IsOnline(long device) override { return test->answers.IsOnline(device); }
        bool Ask(int) override { return true; }
        void Tip(int textId) override { test->answers.tips.push_back(std::to_string(textId)); }
        // The caption is dropped; the tip is recorded like a plain one.
        void TipWithCaption(int textId, int) override { Tip(textId); }
        void Message(const std::wstring& text) override { test->answers.tips.push_back(Narrow(text)); }
        std::wstring Text(int textId) override { return L"#" + std::to_wstring(textId); }
        std::wstring ErrorText(int code) override { return L"E" + std::to_wstring(code); }
        void RestoreWindows() override {}
    };

    void SetUp() override
    {
        LoopbackLoginTest::SetUp();
        // The link is built with this id and reports its progress to it as messages, so the target
        // has to be registered first.
        target = wnd::RegisterTarget(this);
        link = std::make_unique<CFileTransferLink>(target);
        // The ports need their way back to the fixture before a run can call them.
        sendPort.test = this;
        promotePort.test = this;
        send = std::make_unique<CSendFileRun>(sendPort);
        promote = std::make_unique<CPromoteRun>(promotePort);
        path = folder.File("fw_V2_test.bin");
        WriteFileBytes(path, std::string(20000, 'u'));
    }
    // Takes things down in the reverse order of SetUp: the runs close their transfers while the
    // link still exists, and the link goes before the target it reports to. The login is ended
    // last.
    void TearDown() override
    {
        send->CloseAll();
        promote->CloseAll();
        link.reset();
        wnd::UnregisterTarget(target);
        LoopbackLoginTest::TearDown();
    }

    // Brings the link's messages back to the runs. Both runs get each upload and device message,
    // though a test starts at most one of them. wParam carries the kind and lParam the value,
    // except for a notice answer, where wParam identifies the notice.
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        const int kind = static_cast<int>(wParam);
        const int value = static_cast<int>(lParam);
        if (msg == CFileTransferLink::UM_UPLOAD_MSG) {
            send->OnUploadMessage(kind, value);
            promote->OnUploadMessage(kind, value);
        } else if (msg == CUpgradeNoticeSender::UM_NOTICE_ANSWER) {
            // Empty in the tests that send no notices.
            if (notices)
                notices->OnAnswer(static_cast<uintptr_t>(wParam), value);
        } else if (msg == CFileTransferLink::UM_DEVICE_MSG) {
            send->OnDeviceMessage(kind, value);
            promote->OnDeviceMessage(kind, value);
        }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    // Lists the devices in the order in which the server logged their sessions. The log is not
    // emptied between runs, so later expectations include the earlier sends.
    std::vector<std::string> SentTo()
    {
        std::vector<std::string> idnos;
        for (const auto& s : sim.AreaUploads().DeviceSends())
            idnos.push_back(s.idno);
        return idnos;
    }
    std::vector<std::string> UpgradedTo()
    {
        std::vector<std::string> idnos;
        for (const auto& s : sim.Upgrades().Sessions())
            idnos.push_back(s.idno);
        return idnos;
    }
    // A template because the two runs have row types of their own; all it needs is a state text in
    // each row.
    template <class Run>
    static std::vector<std::string> States(const Run& run)
    {
        std::vector<std::string> states;
        for (const auto& row : run.Rows())
            states.push_back(Narrow(row.state));
        return states;
    }

    TempFolder folder;
    std::string path;
    Answers answers;
    wnd::TargetId target = wnd::kNoTarget;
    std::unique_ptr<CFileTransferLink> link;
    // The ports are declared before the runs that use them, so they are destroyed after them.
    SendPort sendPort;
    PromotePort promotePort;
    std::unique_ptr<CSendFileRun> send;
    std::unique_ptr<CPromoteRun> promote;
    std::unique_ptr<CUpgradeNoticeSender> notices;
};

TEST_F(FileTransferLoopbackTest, SendingUploadsOnceAndEachDeviceAnswersInTurnThenContinueSkipsTheDoneOnes)
{
    using A = sim::AreaTransfers;
    // Three ways to fail: an error code from the device, a refused session, and a device that the
    // port reports as offline. The two devices left over succeed.
    sim.AreaUploads().SetDeviceAnswer("10005", {A::Answer::Error, 5});
    sim.AreaUploads().SetDeviceAnswer("10009", {A::Answer::Refuse});
    answers.offline = {10007};
    for (long device : {10003L, 10005L, 10007L, 10009L, 10011L})
        send->AddDevice(device, std::to_wstring(device), 1);
    send->ChooseFile(W(path));
    send->SetFileKind(CSendFileRun::kKindOther);
    send->OnOk();
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !answers.tips.empty(); }));
    EXPECT_EQ(answers.tips, std::vector<std::string>{"40056"});

    const auto uploads = sim.Upgrades().Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fileSize, 20000);
    EXPECT_EQ(send->ServerFileName(), sim::UpgradeTransfers::StoredName(1));
    // 10007 is missing, since an offline device gets no session at all. The run went on past each
    // failure to the last device.
    EXPECT_EQ(SentTo(), (std::vector<std::string>{"10003", "10005", "10009", "10011"}));
    for (const auto& s : sim.AreaUploads().DeviceSends()) {
        EXPECT_EQ(s.fileName, sim::UpgradeTransfers::StoredName(1));
        EXPECT_EQ(s.svrId, send->ServerFileId());
        EXPECT_EQ(s.fileKind, 0);
    }
    const auto states = States(*send);
    EXPECT_EQ(states[0], "#40058");
    EXPECT_EQ(states[1], "E5");
    EXPECT_EQ(states[2], "#10544");
    // The refusal gives a code that comes from the library, so the test checks that it is an error
    // text and leaves the number open.
    EXPECT_EQ(states[3].substr(0, 1), "E");
    EXPECT_EQ(states[4], "#40058");
    EXPECT_EQ(Narrow(send->Rows()[0].result), "SUCCESS");
    EXPECT_EQ(Narrow(send->Rows()[0].progress), "100%");

    // A silent device is stopped; continuing sends to the devices not done,
    // without a second upload.
    sim.AreaUploads().ClearDeviceAnswers();
    // A silent device keeps its session open, which gives the test a moment to stop the run in.
    sim.AreaUploads().SetDeviceAnswer("10005", {A::Answer::Silent});
    answers.offline.clear();
    answers.tips.clear();
    send->OnOk();  // nothing runs and the continue flag is clear: a new run from the upload
    // The first run left four sends, so the fifth is 10005: the new run skips 10003, which is
    // done. SendOpen shows that the session is still waiting.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return SentTo().size() == 5 && send->SendOpen(); }));
    // The same call starts, stops or continues, depending on whether a run is active and on the
    // continue flag.
    send->OnOk();  // stop
    EXPECT_TRUE(send->ContinueFlag());
    EXPECT_EQ(States(*send)[1], "#39919");
    sim.AreaUploads().ClearDeviceAnswers();
    send->OnOk();  // continue
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !answers.tips.empty(); }));
    // One upload for each of the two full starts; the continued part uses the file already on the
    // server.
    EXPECT_EQ(sim.Upgrades().Uploads().size(), 2u);
    // Four sends of the first run, then the silent try on 10005, then the continued 10005, 10007
    // and 10009. The finished 10003 and 10011 appear once.
    EXPECT_EQ(SentTo(), (std::vector<std::string>{"10003", "10005", "10009", "10011", "10005", "10005", "10007",
                                                  "10009"}));
    for (const auto& row : send->Rows())
        EXPECT_EQ(Narrow(row.result), "SUCCESS") << row.device;
    EXPECT_FALSE(send->ContinueFlag());
}

TEST_F(FileTransferLoopbackTest, UpgradeSessionsCarryTheFileInformationAndErrorTwoEndsTheRun)
{
    using A = sim::UpgradeTransfers;
    // Error 7 fails one device and the run goes on, while error 2 ends the whole run. 10011 stands
    // behind it to show that it is not reached.
    sim.Upgrades().SetDeviceAnswer("10005", {A::Answer::Error, 7});
    // Offline is the server's answer here, not the port's, so a session is opened and 10007 does
    // appear among the upgraded devices.
    sim.Upgrades().SetDeviceAnswer("10007", {A::Answer::Offline});
    sim.Upgrades().SetDeviceAnswer("10009", {A::Answer::Error, 2});
    for (long device : {10003L, 10005L, 10007L, 10009L, 10011L}) {
        CPromoteRun::Device d;
        d.id = device;
        d.label = std::to_wstring(device);
        d.type = 1;
        promote->AddDevice(d);
    }
    CPromoteRun::ParsedFile parsed;
    // Fills by hand what the run expects from a parsed file; the information itself is read from
    // the real test file, so it can be compared with what the sessions carried.
    parsed.accepted = true;
    ASSERT_EQ(SVRLINK_GetDevUpgradeFileInfoW(W(path).c_str(), &parsed.info), 0);
    parsed.versionNumber = L"V2";
    promote->ChooseFile(W(path), parsed, 1, false);
    promote->OnStartStop();
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !answers.tips.empty(); }));
    // The message joins text 39923 and the error text of code 2.
    EXPECT_EQ(answers.tips, std::vector<std::string>{"#39923E2"});
    EXPECT_EQ(UpgradedTo(), (std::vector<std::string>{"10003", "10005", "10007", "10009"}));
    for (const auto& s : sim.Upgrades().Sessions()) {
        EXPECT_EQ(s.version, parsed.info.szName);
        EXPECT_EQ(s.fileSize, 20000);
        EXPECT_EQ(s.fileName, promote->ServerFileName());
        EXPECT_EQ(s.svrId, promote->ServerFileId());
    }
    const auto states = States(*promote);
    EXPECT_EQ(states[0], "#39935");
    EXPECT_EQ(states[1], "E7");
    EXPECT_EQ(states[2].substr(0, 1), "E");
    EXPECT_EQ(states[3], "#39936");  // the run ended here
    EXPECT_EQ(states[4], "#39906");  // untouched
    EXPECT_FALSE(promote->DeviceOpen());

    // A new start takes every device not marked, after a second upload.
    sim.Upgrades().ClearDeviceAnswers();
    answers.tips.clear();
    promote->OnStartStop();
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !answers.tips.empty(); }));
    EXPECT_EQ(answers.tips, std::vector<std::string>{"39901"});
    // Four sessions from the first run and four from this one: 10003 is already marked and
    // skipped, the other four devices are taken.
    EXPECT_EQ(UpgradedTo().size(), 8u);
    for (const auto& row : promote->Rows())
        EXPECT_EQ(Narrow(row.mark), "SUCCESS") << row.device;
}

// The notice waits for its answer while window messages keep being
// delivered; a refused, unanswered or over-long notice is no delivery.
TEST_F(FileTransferLoopbackTest, NoticesWaitForTheirAnswerInALocalLoop)
{
    ASSERT_EQ(SVRLINK_MCStartWork(), 0);
    // Stops the library's work on each way out of the test, including a failed ASSERT, which
    // returns early.
    struct StopWork {
        ~StopWork() { SVRLINK_MCStopWork(); }
    };
    sim::DeviceTexts texts(sim.Commands());
    const StopWork stopWork; // before the texts go
    texts.SetAnswer("10005", {sim::DeviceTextAnswer::Kind::Refuse, 5});
    texts.SetAnswer("10007", {sim::DeviceTextAnswer::Kind::Silent});
    // Counts the turns of the wait, to prove that Send really ran the loop it was given.
    int loopTurns = 0;
    // The sender gets its waiting from outside: it passes a condition and a limit, and this
    // function turns the loop until one of them is met. The function refers to a local counter, so
    // Send may be called just within this test.
    notices = std::make_unique<CUpgradeNoticeSender>(
        target, [&](const std::function<bool()>& done, std::chrono::milliseconds limit) {
            return Eventually(
                [&] {
                    ++loopTurns;
                    // The answer arrives as a message to the target, and ReceiveMessage passes it
                    // to OnAnswer. Without delivering messages in each turn, done could not become
                    // true and the wait would run to its limit.
                    wnd::DispatchPendingMessages();
                    return done();
                },
                limit);
        });
    upgrade_notice::Fields fields;
    // The ampersand is there to check the escaping in the logged bytes below.
    fields.fileName = L"fw_V2_a&b.bin";
    fields.userName = L"admin";
    const std::wstring xml = upgrade_notice::BuildXml(fields);
    using R = CUpgradeNoticeSender::Result;
    using W = upgrade_notice::Way;
    EXPECT_EQ(notices->Send("10003", xml, W::Utf8), R::Delivered);
    EXPECT_GT(loopTurns, 0);
    EXPECT_EQ(notices->Send("10003", xml, W::Ansi), R::Delivered);
    EXPECT_EQ(notices->Send("10003", xml, W::AnsiMore), R::Delivered);
    EXPECT_EQ(notices->Send("10005", xml, W::Ansi), R::Refused);
    // Silent: the wait ends at its limit; the late answer of the library
    // does not count for the next notice.
    EXPECT_EQ(notices->Send("10007", xml, W::Ansi, std::chrono::milliseconds(300)), R::NoAnswer);
    EXPECT_EQ(notices->Send("10003", xml, W::Ansi), R::Delivered);
    // Too long for its command: refused before anything is sent.
    fields.fileName = std::wstring(300, L'x');
    EXPECT_EQ(notices->Send("10003", upgrade_notice::BuildXml(fields), W::Ansi), R::TooLong);

    // Per device in order (the library may resend to the silent one).
    std::map<std::string, std::vector<uint16_t>> commands;
    // Sorted by device, because resends to the silent one may fall between the others' notices;
    // within a device the order is kept.
    for (const auto& record : texts.Log()) {
        commands[record.device].push_back(record.command);
        // The ampersand is escaped, and fields left unset are still written, as empty elements or
        // as port 0. The text is plain ASCII, so its bytes are the same in each of the three ways.
        EXPECT_EQ(record.bytes, "<Message><FileName>fw_V2_a&amp;b.bin</FileName><SoftVersion></SoftVersion><Url></Url>"
                                "<Ip></Ip><Port>0</Port><UserName>admin</UserName><Pwd></Pwd></Message>");
    }
    // One command for each delivered notice: 64 for Utf8, 5 for Ansi, 68 for AnsiMore, and 5 again
    // for the one after the silent device. The over-long notice adds none.
    EXPECT_EQ(commands["10003"], (std::vector<uint16_t>{64, 5, 68, 5}));
    EXPECT_EQ(commands["10005"], (std::vector<uint16_t>{5}));
    // Looking up a device that is not in the map creates an empty list, and front on an empty list
    // is undefined, so this has to stop the test first.
    ASSERT_FALSE(commands["10007"].empty());
    EXPECT_EQ(commands["10007"].front(), 5);
}

} // namespace file_transfer_loopback_test
