// The area upload without windows: dev_areas.xml against its golden file, the
// coordinate pieces, the save result, and the run (both stages, stop, cancel,
// busy drop, duplicate device, a second run) driven through a recording port.
#include "controls/window/messaging.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "tarvenor/tests/dev_areas_golden.h"
#include "tarvenor/fleet/areas/area_upload_link.h"
#include "tarvenor/fleet/areas/area_upload_run.h"
#include "tarvenor/fleet/areas/dev_areas_xml.h"
#include "testsupport/file_bytes.h"
#include "tarvenor/tests/loopback_login.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/area_transfers.h"
#include "tools/platform-sim/fleet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace area_upload_test {

using dev_areas_golden::FillGoldenStore;
using dev_areas_golden::GoldenPath;

// Id 999 sits in the middle of the list and has no area in the golden store. It is skipped, the
// ids after it are still written, and the result stays Written because at least one area was
// found.
TEST(DevAreasXml, CheckedAreasGiveTheGoldenBytesAndMissingOnesAreLeftOut)
{
    CVMgrMyMapInfomation store;
    FillGoldenStore(store);
    TempFolder folder;
    const std::string path = folder.File("dev_areas.xml");
    EXPECT_EQ(CDevAreasXml::Write(store, {101, 999, 102, 103}, path), CDevAreasXml::WriteResult::Written);
    const std::string golden = ReadFileBytes(GoldenPath());
    // An empty golden file would equal an empty output and let the comparison below pass without
    // proving anything.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadFileBytes(path), golden);
    // No declaration, no byte-order mark, CR LF only.
    EXPECT_EQ(golden.rfind("<Areas>\r\n", 0), 0u);
    // In "<Areas>\r\n" the CR LF pair starts at offset 7 and the first LF is at 8, so the two
    // searches must differ by exactly one. A bare LF before the first pair would break the
    // equation.
    EXPECT_EQ(golden.find("\n"), golden.find("\r\n") + 1);
}

// An empty id list and a list of unknown ids are different results. The first returns before any
// file is created, while the second leaves a file behind with only the self-closed root.
TEST(DevAreasXml, NothingFoundSavesTheEmptyRootAndNothingCheckedTouchesNoFile)
{
    CVMgrMyMapInfomation store;
    FillGoldenStore(store);
    TempFolder folder;
    const std::string path = folder.File("dev_areas.xml");
    EXPECT_EQ(CDevAreasXml::Write(store, {}, path), CDevAreasXml::WriteResult::NothingChecked);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(CDevAreasXml::Write(store, {998, 999}, path), CDevAreasXml::WriteResult::NothingFound);
    EXPECT_EQ(ReadFileBytes(path), "<Areas />\r\n");
}

TEST(DevAreasXml, AFailedSaveIsNotAWrittenFile)
{
    CVMgrMyMapInfomation store;
    FillGoldenStore(store);
    TempFolder folder;
    // The folder "missing" is never created, and Write does not create it either, so the save
    // itself fails although area 101 exists. The run depends on getting SaveFailed here and not
    // Written.
    EXPECT_EQ(CDevAreasXml::Write(store, {101}, folder.File("missing/dev_areas.xml")),
              CDevAreasXml::WriteResult::SaveFailed);
}

TEST(DevAreasXml, ListsSplitAtEveryComma)
{
    using Pieces = std::vector<std::string>;
    // A list with n commas gives n + 1 pieces: ",," has two commas and gives three empty pieces,
    // and the empty string gives one. Blanks stay part of their piece, so callers get " 1 " and
    // not "1".
    const struct {
        const char* list;
        Pieces pieces;
    } cases[] = {
        {"", {""}},
        {"1", {"1"}},
        {"1,2,3", {"1", "2", "3"}},
        {"4,5,", {"4", "5", ""}},
        {",,", {"", "", ""}},
        {" 1 , 2", {" 1 ", " 2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDevAreasXml::SplitPieces(c.list), c.pieces) << c.list;
}

// The port of the run: every call logged as a word; answers as configured.
struct RecordingPort : CAreaUploadRun::Port {
    // The defaults let every step succeed, so a test sets only the answer it wants to differ. The
    // run keeps a reference to its port, which is why a test may change these fields between two
    // runs.
    CDevAreasXml::WriteResult writeResult = CDevAreasXml::WriteResult::Written;
    bool uploadStarts = true;
    // Device ids, not row indexes. A device listed here is skipped without a send, whereas one in
    // sendRefused gets its send logged and then fails at the start.
    std::set<long> offline;
    std::set<long> sendRefused;
    // One answer serves every question of a run, both the stop and the cancel confirmation.
    bool answer = true;
    std::vector<std::string> log;

    CDevAreasXml::WriteResult WriteAreas() override
    {
        log.push_back("write");
        return writeResult;
    }
    bool OpenServerUpload() override
    {
        log.push_back("upload");
        return uploadStarts;
    }
    // Not logged, but the fixed pair shows up in each later send word: "send 1 42
    // srv/dev_areas.xml" proves that the run passed on both values unchanged.
    bool ServerFile(int& value, std::string& name) override
    {
        value = 42;
        name = "srv/dev_areas.xml";
        return true;
    }
    void CloseServerUpload() override { log.push_back("close-upload"); }
    bool OpenDeviceSend(long device, int value, const std::string& name) override
    {
        log.push_back("send " + std::to_string(device) + " " + std::to_string(value) + " " + name);
        // The send is logged before the refusal is returned, so a refused device still appears in
        // the log.
        return !sendRefused.count(device);
    }
    void CloseDeviceSend() override { log.push_back("close-send"); }
    // Queries leave no trace in the log. An offline device is recognised by its missing send word
    // and by its row text.
    bool IsOnline(long device) override { return !offline.count(device); }
    bool Ask(int textId) override
    {
        log.push_back("ask " + std::to_string(textId));
        return answer;
    }
    void Tip(int textId) override { log.push_back("tip " + std::to_string(textId)); }
    void Message(const std::wstring& text) override
    {
        log.push_back("message " + std::string(text.begin(), text.end()));
    }
    // Texts become "#" plus their id, so composed strings stay readable without a language table:
    // "#40405100%" is text 40405 followed by "100%", and "#40405#40409" is two texts in a row.
    std::wstring Text(int textId) override { return L"#" + std::to_wstring(textId); }
    // The prefix E keeps error codes apart from text ids: "#39923E2" is text 39923 followed by the
    // text of error 2.
    std::wstring ErrorText(int code) override { return L"E" + std::to_wstring(code); }
    void RestoreWindows() override { log.push_back("restore"); }
};

// Steps: "ok", "cancel", "up K V" (upload message), "dev K V" (device message).
void Play(CAreaUploadRun& run, const std::string& steps)
{
    // The script is read word by word. "ok" and "cancel" stand alone, and any other word takes the
    // next two integers, so "up 3 50" becomes OnUploadMessage(3, 50). In these scripts kind 3
    // carries a percentage, kind 2 reports the end and kind 1 an error code.
    std::istringstream in(steps);
    std::string word;
    while (in >> word) {
        if (word == "ok") {
            run.OnOk();
        } else if (word == "cancel") {
            run.OnCancel();
        } else {
            int kind = 0;
            int value = 0;
            in >> kind >> value;
            // Every word other than "up" goes to the device handler, so a misspelt step would be
            // played as a device message and not be reported.
            if (word == "up")
                run.OnUploadMessage(kind, value);
            else
                run.OnDeviceSendMessage(kind, value);
        }
    }
}

// Each row as "progress|state|result|checked".
std::vector<std::string> RowTexts(const CAreaUploadRun& run)
{
    std::vector<std::string> texts;
    for (const auto& row : run.Rows()) {
        // Narrowing character by character is enough because the recording port produces only
        // ASCII texts.
        auto narrow = [](const std::wstring& w) { return std::string(w.begin(), w.end()); };
        texts.push_back(narrow(row.progress) + "|" + narrow(row.state) + "|" + narrow(row.result) + "|" +
                        (row.checked ? "x" : "-"));
    }
    return texts;
}

// One scripted run: the port's answers, the steps to play, and the state expected after the last
// step. The device ids are the positions in checked plus one, so offline {3} means the third row.
struct RunCase {
    const char* name;
    std::vector<bool> checked; // devices 1, 2, 3, ... in order
    std::set<long> offline;
    CDevAreasXml::WriteResult writeResult;
    bool uploadStarts;
    bool answer;
    const char* steps;
    std::vector<std::string> log;
    std::vector<std::string> rows;
    const char* status;
    // Also decides two more expectations: while a run is going on the lists are locked, and the OK
    // button carries caption 40403 in place of 40402.
    bool running;
};

const CDevAreasXml::WriteResult kWritten = CDevAreasXml::WriteResult::Written;

TEST(AreaUploadRun, Table)
{
    const std::string s = "send ";
    // In "whole run" devices 1, 3 and 4 are checked and 3 is offline. The upload session closes
    // before the first send. Device 1 finishes and loses its check mark, 3 is skipped with text
    // 10544, and 4 fails with error 5 but stays checked for another try. Only a run that gets past
    // the last row logs "restore" and tip 39901. Error 2 differs from error 5: it ends the run at
    // once, so the next device keeps its waiting text 40401.
    const RunCase cases[] = {
        {"no device checked", {false, false}, {}, kWritten, true, true, "ok", {"tip 40407"},
         {"|||-", "|||-"}, "", false},
        {"no area written", {true}, {}, CDevAreasXml::WriteResult::NothingFound, true, true, "ok",
         {"write", "tip 40410"}, {"|#40401||x"}, "", false},
        // An earlier run's file stays on disk: a failed save must not upload it.
        {"save failed", {true}, {}, CDevAreasXml::WriteResult::SaveFailed, true, true, "ok",
         {"write", "tip 40410"}, {"|#40401||x"}, "", false},
        // No message follows a refused start: the session is closed at once.
        {"upload start refused", {true}, {}, kWritten, false, true, "ok up 3 10",
         {"write", "upload", "close-upload"}, {"|#40401||x"}, "#39920", false},
        {"whole run", {true, false, true, true}, {3}, kWritten, true, true,
         "ok up 3 50 up 2 0 dev 3 40 dev 2 0 dev 3 10 dev 1 5",
         {"write", "upload", "close-upload", s + "1 42 srv/dev_areas.xml", "close-send", s + "4 42 srv/dev_areas.xml",
          "close-send", "restore", "tip 39901"},
         {"100%|#82509|SUCCESS|-", "||SUCCESS|-", "|#10544||x", "10%|E5||x"}, "#40405100%", false},
        {"device error 2 ends the run", {true, true}, {}, kWritten, true, true, "ok up 2 0 dev 1 2 dev 2 0",
         {"write", "upload", "close-upload", s + "1 42 srv/dev_areas.xml", "close-send", "message #39923E2"},
         {"|#40404||x", "|#40401||x"}, "#40405100%", false},
        {"upload error 2", {true}, {}, kWritten, true, true, "ok up 1 2 up 2 0",
         {"write", "upload", "close-upload", "message #39923E2"}, {"|#40401||x"}, "", false},
        {"upload error", {true}, {}, kWritten, true, true, "ok up 3 20 up 1 7 up 3 30",
         {"write", "upload", "close-upload"}, {"|#40401||x"}, "#39920E7", false},
        {"stop during the upload", {true}, {}, kWritten, true, true, "ok up 3 20 ok up 2 0",
         {"write", "upload", "close-upload"}, {"|#40401||x"}, "#40405#40409", false},
        {"stop during a send", {true, true}, {}, kWritten, true, true, "ok up 2 0 dev 3 30 ok dev 2 0",
         {"write", "upload", "close-upload", s + "1 42 srv/dev_areas.xml", "ask 40408", "close-send"},
         {"30%|#40403||x", "|#40401||x"}, "#40405100%", false},
        {"stop refused", {true}, {}, kWritten, true, false, "ok up 2 0 ok dev 3 60",
         {"write", "upload", "close-upload", s + "1 42 srv/dev_areas.xml", "ask 40408"}, {"60%|#39934||x"},
         "#40405100%", true},
        {"cancel during the upload", {true}, {}, kWritten, true, true, "ok cancel up 2 0",
         {"write", "upload", "ask 39922", "close-upload"}, {"|#40401||x"}, "", false},
        {"cancel refused during a send", {true}, {}, kWritten, true, false, "ok up 2 0 cancel",
         {"write", "upload", "close-upload", s + "1 42 srv/dev_areas.xml", "ask 39918"}, {"|#40404||x"},
         "#40405100%", true},
    };
    for (const RunCase& c : cases) {
        // A fresh port and run for each case, so neither log nor rows carry over.
        RecordingPort port;
        port.writeResult = c.writeResult;
        port.uploadStarts = c.uploadStarts;
        port.offline = c.offline;
        port.answer = c.answer;
        CAreaUploadRun run(port);
        for (size_t i = 0; i < c.checked.size(); ++i) {
            // Ids start at 1 while row indexes start at 0, so row i belongs to device i + 1.
            run.AddDevice(static_cast<long>(i + 1), L"dev");
            run.SetChecked(i, c.checked[i]);
        }
        // Some scripts go on after the run has ended, such as "ok up 3 20 up 1 7 up 3 30". The
        // late message must change neither log, rows nor status, which the comparisons below would
        // show.
        Play(run, c.steps);
        EXPECT_EQ(port.log, c.log) << c.name;
        EXPECT_EQ(RowTexts(run), c.rows) << c.name;
        EXPECT_EQ(std::string(run.Status().begin(), run.Status().end()), c.status) << c.name;
        EXPECT_EQ(run.Running(), c.running) << c.name;
        EXPECT_EQ(run.ListsEnabled(), !c.running) << c.name;
        EXPECT_EQ(run.OkCaption(), c.running ? 40403 : 40402) << c.name;
    }
}

// A refused start brings no message from the device, so the run has to move on by itself. The
// single "up 2 0" therefore tries device 1, marks it with text 39920, and opens the send to device
// 2, which "dev 2 0" then completes.
TEST(AreaUploadRun, RefusedDeviceSendMarksTheRowAndGoesOn)
{
    RecordingPort port;
    port.sendRefused = {1};
    CAreaUploadRun run(port);
    run.AddDevice(1, L"a");
    run.AddDevice(2, L"b");
    // New rows start unchecked, so inverting checks both.
    run.InvertChecks();
    Play(run, "ok up 2 0 dev 2 0");
    EXPECT_EQ(RowTexts(run), (std::vector<std::string>{"|#39920||x", "100%|#82509|SUCCESS|-"}));
    EXPECT_FALSE(run.Running());
}

TEST(AreaUploadRun, BusyDropsAndShortRecordsAreRefused)
{
    RecordingPort port;
    CAreaUploadRun run(port);
    // A dropped record is two 32-bit integers, first the kind and then the id, 8 bytes together.
    // One byte less is refused, as is a null pointer whatever length comes with it.
    const int32_t record[2] = {3, 77};
    auto accepted = run.AcceptDrop(record, sizeof(record));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->kind, 3);
    EXPECT_EQ(accepted->id, 77);
    EXPECT_FALSE(run.AcceptDrop(record, 7));
    EXPECT_FALSE(run.AcceptDrop(nullptr, 8));
    EXPECT_EQ(run.IsBusy(true), 0);

    run.AddDevice(1, L"a");
    run.SetChecked(0, true);
    // Drops the words logged so far, so the comparison at the end covers only what happens from
    // the start of the run.
    port.log.clear();
    run.OnOk();
    EXPECT_FALSE(run.AcceptDrop(record, sizeof(record)));
    // The end of the upload moves the run straight into the send to device 1, so the next two
    // calls test the busy state of the second stage.
    run.OnUploadMessage(2, 0);
    EXPECT_FALSE(run.AcceptDrop(record, sizeof(record)));
    EXPECT_EQ(run.IsBusy(false), 1);
    // The tip depends on the stage: a drop during the upload gives 39934, and 40406 belongs to the
    // send. The refused drop and IsBusy(false) in that stage add only one tip between them.
    EXPECT_EQ(port.log, (std::vector<std::string>{"write", "upload", "tip 39934", "close-upload",
                                                  "send 1 42 srv/dev_areas.xml", "tip 40406"}));
}

TEST(AreaUploadRun, DuplicateDevicesKeepOneRowAndDeletionWalksBackwards)
{
    RecordingPort port;
    CAreaUploadRun run(port);
    EXPECT_TRUE(run.AddDevice(5, L"five"));
    // The device id decides, not the label. The refused second add also leaves the first label in
    // place.
    EXPECT_FALSE(run.AddDevice(5, L"again"));
    EXPECT_TRUE(run.AddDevice(6, L"six"));
    EXPECT_TRUE(run.AddDevice(7, L"seven"));
    ASSERT_EQ(run.Rows().size(), 3u);
    EXPECT_EQ(run.Rows()[0].label, L"five");
    // The indexes mean positions before the call, and 9 is out of range and ignored. From 5, 6, 7
    // the rows 2 and 0 go and device 6 stays. Removing row 0 first would shift device 7 to index
    // 1, and index 2 would then miss it.
    run.DeleteRows({2, 0, 9});
    ASSERT_EQ(run.Rows().size(), 1u);
    EXPECT_EQ(run.Rows()[0].device, 6);
    run.DeleteAllRows();
    EXPECT_TRUE(run.Rows().empty());
}

TEST(AreaUploadRun, SecondRunSendsOnlyRowsCheckedAgainAndKeepsTheLastShownPercent)
{
    RecordingPort port;
    CAreaUploadRun run(port);
    run.AddDevice(1, L"a");
    run.AddDevice(2, L"b");
    run.InvertChecks();
    port.offline = {2};
    // First run: device 1 done, device 2 offline; the upload showed 40 last before the stop.
    Play(run, "ok up 3 40 ok");
    // The second OK stops the upload, and the stop text replaces the percentage in the status.
    EXPECT_EQ(run.Status(), L"#40405#40409");
    Play(run, "ok up 3 40");
    EXPECT_EQ(run.Status(), L"#40405#40409"); // 40 was the last value shown
    // 41 differs from the last shown value and is written. 101 is above 100 and ignored, so the
    // status keeps 41%.
    Play(run, "up 3 41 up 3 101");
    EXPECT_EQ(run.Status(), L"#40405" L"41%");
    Play(run, "up 2 0 dev 2 0");
    EXPECT_EQ(RowTexts(run), (std::vector<std::string>{"100%|#82509|SUCCESS|-", "|#10544||x"}));

    // Device 2 comes online and is still checked after being skipped, while device 1 lost its mark
    // on success. The next run therefore sends to device 2 alone, and row 1 keeps its earlier
    // texts.
    port.offline.clear();
    port.log.clear();
    Play(run, "ok up 3 100 up 2 0 dev 2 0");
    EXPECT_EQ(port.log, (std::vector<std::string>{"write", "upload", "close-upload", "send 2 42 srv/dev_areas.xml",
                                                  "close-send", "restore", "tip 39901"}));
    EXPECT_EQ(RowTexts(run), (std::vector<std::string>{"100%|#82509|SUCCESS|-", "100%|#82509|SUCCESS|-"}));
}

// The real sessions against platform-sim: the run's port over the server
// link, the file written into a temporary folder, messages dispatched here.
class AreaUploadLoopbackTest : public loopback_login::LoopbackLoginTest, public wnd::IMessageTarget {
protected:
    AreaUploadLoopbackTest() : LoopbackLoginTest(12) {}

    // Logs each session call through the base class and then carries it out on the real link. The
    // return value of the base call is dropped, so the configured answers writeResult,
    // uploadStarts and sendRefused have no effect here. Online state, questions and tips still
    // come from RecordingPort.
    struct SimPort : RecordingPort {
        AreaUploadLoopbackTest* test = nullptr;
        CAreaUploadLink* link = nullptr;
        CDevAreasXml::WriteResult WriteAreas() override
        {
            RecordingPort::WriteAreas();
            return CDevAreasXml::Write(test->store, {101, 999, 102, 103}, test->Path());
        }
        bool OpenServerUpload() override
        {
            RecordingPort::OpenServerUpload();
            return link->OpenUpload(test->Path());
        }
        // Replaces the fixed 42 with the value and name the server gave the upload, which the
        // tests then look for in each device send.
        bool ServerFile(int& value, std::string& name) override { return link->DestFile(value, name); }
        void CloseServerUpload() override
        {
            RecordingPort::CloseServerUpload();
            link->CloseUpload();
        }
        bool OpenDeviceSend(long device, int value, const std::string& name) override
        {
            RecordingPort::OpenDeviceSend(device, value, name);
            // The link names a device by text, so the numeric row id is passed as its decimal
            // digits: 10003 becomes "10003".
            return link->OpenDeviceSend(std::to_string(device), value, name);
        }
        void CloseDeviceSend() override
        {
            RecordingPort::CloseDeviceSend();
            link->CloseDeviceSend();
        }
    };

    // The order follows the dependencies: the link needs the registered target for its messages,
    // and the port needs the link before the run can call it.
    void SetUp() override
    {
        LoopbackLoginTest::SetUp();
        FillGoldenStore(store);
        target = wnd::RegisterTarget(this);
        link = std::make_unique<CAreaUploadLink>(target);
        port.test = this;
        port.link = link.get();
        run = std::make_unique<CAreaUploadRun>(port);
    }
    void TearDown() override
    {
        // CloseAll reaches the link through the port, so it must come before the link is
        // destroyed. The target is unregistered only after the link is gone, so that the link
        // never holds an id that is no longer registered.
        run->CloseAll();
        link.reset();
        wnd::UnregisterTarget(target);
        LoopbackLoginTest::TearDown();
    }

    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        // The two sessions post to the same target and are told apart by message number alone. The
        // kind travels in wParam and the value in lParam, the same pair Play passes in the
        // scripted tests.
        if (msg == CAreaUploadLink::UM_UPLOAD_PROGRESS)
            run->OnUploadMessage(static_cast<int>(wParam), static_cast<int>(lParam));
        else if (msg == CAreaUploadLink::UM_DEVICE_SEND_PROGRESS)
            run->OnDeviceSendMessage(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    std::string Path() const { return folder.File("dev_areas.xml"); }
    // Devices are named by their IDNO in these rows.
    void AddDevices(std::initializer_list<long> devices)
    {
        for (long device : devices) {
            run->AddDevice(device, std::to_wstring(device));
            // The row just added is the last one, so its index is the count minus one. This holds
            // only for distinct devices, as a duplicate adds no row.
            run->SetChecked(run->Rows().size() - 1, true);
        }
    }
    bool RunEnded()
    {
        // The messages are delivered on this thread, so the run advances only while they are
        // dispatched here. A plain wait would never see it end.
        return loopback_login::DispatchUntil([&] { return !run->Running(); });
    }
    // Device ids in the order the simulator received the sends, summed over all runs of the test.
    std::vector<std::string> SentTo()
    {
        std::vector<std::string> idnos;
        for (const auto& send : sim.AreaUploads().DeviceSends())
            idnos.push_back(send.idno);
        return idnos;
    }

    CVMgrMyMapInfomation store;
    TempFolder folder;
    wnd::TargetId target = wnd::kNoTarget;
    std::unique_ptr<CAreaUploadLink> link;
    SimPort port;
    // Declared after port, so it is destroyed first and never outlives the port it refers to.
    std::unique_ptr<CAreaUploadRun> run;
};

TEST_F(AreaUploadLoopbackTest, TheGoldenFileReachesTheServerAndEachDeviceAnswersInTurn)
{
    // Five devices cover five outcomes: 10003 and 10011 succeed, 10005 reports error 5, 10007 is
    // offline, and 10009 refuses. None of the failures may keep the later devices from their turn.
    sim.AreaUploads().SetDeviceAnswer("10005", {sim::AreaTransfers::Answer::Error, 5});
    sim.AreaUploads().SetDeviceAnswer("10009", {sim::AreaTransfers::Answer::Refuse});
    port.offline = {10007};
    AddDevices({10003, 10005, 10007, 10009, 10011});
    run->OnOk();
    ASSERT_TRUE(RunEnded());

    std::vector<uint8_t> uploaded;
    ASSERT_TRUE(sim::AreaTransfers::LastUpload(sim.Data(), uploaded));
    EXPECT_EQ(std::string(uploaded.begin(), uploaded.end()), ReadFileBytes(GoldenPath()));
    EXPECT_EQ(run->ServerFileName(), sim::AreaTransfers::StoredName(1));
    // 10007 is absent because an offline device is never contacted, while 10009 is present because
    // its refusal came from the simulator.
    EXPECT_EQ(SentTo(), (std::vector<std::string>{"10003", "10005", "10009", "10011"}));
    for (const auto& send : sim.AreaUploads().DeviceSends()) {
        EXPECT_EQ(send.fileName, sim::AreaTransfers::StoredName(1));
        EXPECT_EQ(send.fileKind, 102);
        EXPECT_EQ(send.devFileName, "dev_areas.xml");
        // Ties the upload to the sends: each device is told the same server value that the run
        // received for the uploaded file.
        EXPECT_EQ(send.svrId, run->ServerValue());
    }
    const auto rows = RowTexts(*run);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "100%|#82509|SUCCESS|-");
    EXPECT_EQ(rows[1], "|E5||x");
    EXPECT_EQ(rows[2], "|#10544||x");
    EXPECT_EQ(rows[3].substr(0, 2), "|E"); // the refused connect's code
    EXPECT_EQ(rows[4], "100%|#82509|SUCCESS|-");
    EXPECT_EQ(run->Status(), L"#40405100%");
    EXPECT_EQ(port.log.back(), "tip 39901");
}

TEST_F(AreaUploadLoopbackTest, ErrorTwoEndsTheRunAndASilentDeviceIsStopped)
{
    sim.AreaUploads().SetDeviceAnswer("10003", {sim::AreaTransfers::Answer::Silent});
    AddDevices({10003, 10006});
    run->OnOk();
    // Both conditions are needed: the simulator must have seen the send and the run must hold its
    // session open. Otherwise the OK below could stop the run in the upload stage, where no
    // question is asked and the row text differs.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return SentTo().size() == 1 && run->SendOpen(); }));
    run->OnOk(); // stop, confirmed
    EXPECT_FALSE(run->Running());
    EXPECT_EQ(RowTexts(*run)[0], "|#40403||x");

    sim.AreaUploads().SetDeviceAnswer("10003", {sim::AreaTransfers::Answer::Error, 2});
    run->OnOk();
    // The count covers both runs, so 2 means one send to 10003 in each. Error 2 then ends the
    // second run before 10006 has its turn.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return SentTo().size() == 2 && !run->Running(); }));
    EXPECT_EQ(port.log.back(), "message #39923E2");
    EXPECT_EQ(RowTexts(*run)[1], "|#40401||x"); // never sent
}

} // namespace area_upload_test
