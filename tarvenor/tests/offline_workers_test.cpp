// The offline-file workers against the loopback server: uploads by MD5 with
// their information record, assignments to many devices, the progress
// throttle on the injectable clock, stops; and the path and text helpers.
#include "base/md5_digest.h"
#include "base/offline_records.h"
#include "controls/base/language.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "platform/tick_clock.h"
#include "tarvenor/devices/files/x_offline_file_assigner.h"
#include "tarvenor/devices/files/x_offline_file_uploader.h"
#include "tarvenor/devices/files/x_putil.h"
#include "tarvenor/tests/loopback_login.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/offline_store.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using loopback_login::DispatchUntil;

TEST(OfflineHelpersTest, FileNameAndSplit)
{
    EXPECT_EQ(xPUtil::GetFileName(L"/a/b.xml"), L"b.xml");
    EXPECT_EQ(xPUtil::GetFileName(L"dir/b.xml"), L"b.xml");
    EXPECT_EQ(xPUtil::GetFileName(L"b.xml"), L"b.xml");
    // A separator at the very start does not count as a folder, so the path comes back whole.
    EXPECT_EQ(xPUtil::GetFileName(L"/b.xml"), L"/b.xml");

    struct Case {
        std::string text, separator;
        std::vector<std::string> pieces;
    };
    // In "a;;;b" the separator is found at 1, giving "a". The scan goes on at 2 and finds it again
    // there, giving an empty piece, and from 3 the rest is ";b". With a one-character separator
    // this is the same as skipping the whole separator.
    const Case cases[] = {
        {"a,b,", ",", {"a", "b", ""}},
        {"1.0.3,Voice", ",", {"1.0.3", "Voice"}},
        {"no separator", ",", {"no separator"}},
        {"a;;;b", ";;", {"a", "", ";b"}},   // the scan resumes one past an occurrence's start
        {"abc", "", {"abc"}},               // an empty separator splits nothing
    };
    for (const Case& c : cases) {
        std::vector<std::string> parts{"kept"};
        // Split appends to the vector and returns its total size, not the number of new pieces:
        // "a,b," gives three pieces and, with "kept", the result 4.
        EXPECT_EQ(xPUtil::Split(c.text, c.separator, parts), static_cast<int>(c.pieces.size()) + 1) << c.text;
        parts.erase(parts.begin());
        EXPECT_EQ(parts, c.pieces) << c.text;
    }
    // The value does not fit in 32 bits, so a narrowing on the way would show.
    EXPECT_EQ(xPUtil::Int64ToString(int64_t{-9000000000}), "-9000000000");
    EXPECT_EQ(xPUtil::Int64ToString(int32_t{-5}), "-5");
}

TEST(OfflineHelpersTest, FoldersAndTempFolder)
{
    TempFolder temp;
    const std::wstring base = wxString::FromUTF8(temp.Path().c_str()).ToStdWstring();
    // Three levels are missing at once and the path ends in a slash; CreateFolders has to make the
    // whole chain.
    const std::wstring deep = base + L"/x/y/z/";
    EXPECT_FALSE(xPUtil::FolderExists(L""));
    EXPECT_FALSE(xPUtil::FolderExists(deep));
    EXPECT_TRUE(xPUtil::CreateFolders(deep));
    EXPECT_TRUE(xPUtil::FolderExists(deep));
    EXPECT_TRUE(xPUtil::CreateFolders(deep)); // already there

    const std::wstring tempFolder = xPUtil::GetTempFolder(L"conf");
    ASSERT_FALSE(tempFolder.empty());
    // The result ends in a separator, so a file name can be appended directly. The check above for
    // an empty result also matters because substr would throw on a wrapped start position.
    EXPECT_EQ(tempFolder.substr(tempFolder.size() - 5), L"conf/");
    EXPECT_FALSE(xPUtil::FolderExists(tempFolder)); // not created
    // An empty name gives the temporary folder itself, which exists already.
    EXPECT_TRUE(xPUtil::FolderExists(xPUtil::GetTempFolder(L"")));
}

TEST(OfflineRecordsTest, DecodersRefuseShortInput)
{
    std::vector<uint8_t> bytes(sizeof(OflTaskRecord), 0);
    // Numbers are stored low byte first, so a 7 in the first byte makes the leading task id 7.
    bytes[0] = 7;
    EXPECT_FALSE(DecodeOfflineRecord<OflTaskRecord>(bytes.data(), bytes.size() - 1));
    EXPECT_FALSE(DecodeOfflineRecord<OflFileEntry>(nullptr, 256));
    auto record = DecodeOfflineRecord<OflTaskRecord>(bytes.data(), bytes.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->task.nTaskId, 7);

    char full[64];
    std::memset(full, 'n', sizeof(full));
    EXPECT_EQ(OfflineFieldText(full, sizeof(full)).size(), 64u); // unterminated field stays within its width
}

class OfflineWorkersTest : public loopback_login::LoopbackLoginTest {
protected:
    OfflineWorkersTest() : LoopbackLoginTest(4) {}

    // The stream is a temporary that is flushed and closed at the end of its statement, so the
    // content is on disk before a worker opens the path.
    std::wstring WriteFile(const std::string& name, const std::string& content)
    {
        const std::string path = temp.File(name);
        std::ofstream(path, std::ios::binary) << content;
        return wxString::FromUTF8(path.c_str()).ToStdWstring();
    }

    // Size and digest are left zero, so whatever a stored record shows there did not come from the
    // test.
    static OflFileInfo Info(const char* name, int kind)
    {
        OflFileInfo info{};
        std::strncpy(info.szFileName, name, sizeof(info.szFileName) - 1);
        info.nFileKind = kind;
        info.ucProtocol = 1;
        std::strncpy(info.szDescription, "v2026.12.15.10.00.00,10001", sizeof(info.szDescription) - 1);
        return info;
    }

    TempFolder temp;
};

TEST_F(OfflineWorkersTest, UploadStoresTheFileByDigestWithItsRecord)
{
    // The clock stands still for the whole upload, which keeps the throttled progress events out
    // and the result independent of the machine's speed.
    platform::ScopedManualTicks ticks(1000);
    const std::string content(5000, 'c');
    const std::wstring path = WriteFile("conf.ini", content);

    xOffLineFileUploader uploader;
    std::vector<int> progress;
    int finished = 0;
    uploader.m_onProgress = [&](xCallBackNotifierBase*, int value) { progress.push_back(value); };
    uploader.m_onFinished = [&](xCallBackNotifierBase* worker) {
        EXPECT_EQ(worker, &uploader);
        ++finished;
    };
    const OflFileInfo info = Info("conf.ini", 3);
    ASSERT_TRUE(uploader.Upload(path, &info));
    // The callbacks arrive through dispatched messages, so the test has to pump them; simply
    // waiting would never see the end.
    ASSERT_TRUE(DispatchUntil([&] { return finished == 1; }));

    // No time passed on the clock: the only progress is the final 100.
    EXPECT_EQ(progress, std::vector<int>{100});
    const auto files = sim.Offline().Files();
    ASSERT_EQ(files.size(), 1u);
    // The uploader keeps the id under which the server stored the file; an assignment needs this
    // id to name the file.
    EXPECT_EQ(uploader.m_nDestFileId, files[0].nFileId);
    EXPECT_EQ(OfflineFieldText(files[0].info.szFileName, 64), "conf.ini");
    EXPECT_EQ(files[0].info.nFileKind, 3);
    EXPECT_EQ(files[0].info.ucProtocol, 1);
    EXPECT_EQ(files[0].info.nFileSize, 5000);
    EXPECT_EQ(OfflineFieldText(files[0].info.szMd5, 40), CMd5Digest(content).HexText());
    EXPECT_EQ(OfflineFieldText(files[0].info.szDescription, 116), "v2026.12.15.10.00.00,10001");
    EXPECT_TRUE(uploader.IsHoldingHandle()); // held until the next upload or a stop
}

TEST_F(OfflineWorkersTest, ProgressIsReportedAtMostOnceEvery3000Ms)
{
    // The start lies 4096 ticks below the wrap. Event 30 comes at 3000 ticks, still before it, and
    // event 50 at 6000, when the counter reads 1904. Only an unsigned difference gives 3000
    // between the two; comparing the tick values themselves would drop event 50.
    platform::ScopedManualTicks ticks(0xFFFFF000u); // across the counter's wrap
    xOffLineFileUploader uploader;
    std::vector<int> progress;
    int stopped = 0;
    uploader.m_onProgress = [&](xCallBackNotifierBase*, int value) { progress.push_back(value); };
    // The owner's return value is handed back by FinishAndNotify, so the counter shows both that
    // the callback ran and that its result came through.
    uploader.m_onStopped = [&](xCallBackNotifierBase*) { return ++stopped; };
    const OflFileInfo info = Info("p.bin", 2);
    // A file that cannot be read is refused at once, with the reason, holding nothing.
    EXPECT_FALSE(uploader.Upload(WriteFile("p.bin", "x") + L"-missing", &info));
    EXPECT_FALSE(uploader.IsHoldingHandle());
    // A search with rfind from position 0 is a prefix test: the status text begins with string
    // 40103 and the reason follows it.
    EXPECT_EQ(uploader.GetStatusText().rfind(CLanguage::GetInstance()->GetString(40103), 0), 0u);
    EXPECT_EQ(stopped, 0);
    // A silent server: the upload holds its handle and only the events below come.
    sim::DataScript silent;
    // The script must be queued before the upload starts. Without an answer no real progress or
    // end can mix with the events made below.
    silent.answer = false;
    sim.Data().QueueScripts({silent});
    ASSERT_TRUE(uploader.Upload(WriteFile("p.bin", "x"), &info));

    // Sends one event through the library's entry point and dispatches it at once, so each event
    // is judged at the clock's present reading.
    const auto event = [&](int percent) {
        xCallBackNotifierBase::LibraryCallback(3, percent, uploader.CallbackUser());
        wnd::DispatchPendingMessages();
    };
    event(10);                // at the start: dropped
    ticks.Advance(2999);
    event(20);                // dropped, not delayed
    ticks.Advance(1);
    event(30);                // 3000 ms after the start
    ticks.Advance(1500);
    event(40);
    ticks.Advance(1500);
    event(50);
    // Event 40 came 1500 ms after 30 and was dropped without restarting the period, so 50 passes
    // at exactly 3000 ms.
    EXPECT_EQ(progress, (std::vector<int>{30, 50}));

    // A stop with notification tells the owner; events after it are ignored.
    EXPECT_EQ(uploader.FinishAndNotify(true), 1);
    // The clock moves well past the period, so the stop and not the throttle is what keeps event
    // 60 out.
    ticks.Advance(5000);
    event(60);
    EXPECT_EQ(progress.size(), 2u);
    // Idle, it still calls m_onStopped.
    EXPECT_EQ(uploader.FinishAndNotify(true), 2);
    // Without notification the owner is not called and the result is 0.
    EXPECT_EQ(uploader.FinishAndNotify(false), 0);
}

TEST_F(OfflineWorkersTest, SecondUploadClosesTheFirstWithoutTellingTheOwner)
{
    xOffLineFileUploader uploader;
    int stopped = 0;
    int finished = 0;
    uploader.m_onStopped = [&](xCallBackNotifierBase*) { return ++stopped; };
    uploader.m_onFinished = [&](xCallBackNotifierBase*) { ++finished; };
    const OflFileInfo first = Info("a.bin", 2);
    const OflFileInfo second = Info("b.bin", 2);
    ASSERT_TRUE(uploader.Upload(WriteFile("a.bin", "first"), &first));
    // Starting again on the same uploader replaces the running upload. The owner hears neither a
    // stop nor an end for the first file, so one finish is expected for two calls.
    ASSERT_TRUE(uploader.Upload(WriteFile("b.bin", "second"), &second));
    ASSERT_TRUE(DispatchUntil([&] { return finished >= 1; }));
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(finished, 1);
    bool found = false;
    for (const OflFileEntry& file : sim.Offline().Files()) {
        // The first file may or may not have reached the server before it was closed, so the test
        // looks for the second by its id and does not count the files.
        if (file.nFileId != uploader.m_nDestFileId)
            continue;
        found = true;
        EXPECT_EQ(OfflineFieldText(file.info.szFileName, 64), "b.bin");
    }
    EXPECT_TRUE(found);
}

TEST_F(OfflineWorkersTest, AssignmentSetsATaskForEveryDevice)
{
    OflFileEntry file{};
    file.info.nFileKind = 3;
    const int32_t fileId = sim.Offline().AddFile(file);

    xOffLineFileAssigner assigner;
    std::vector<std::string> events;
    assigner.m_onFinished = [&](xCallBackNotifierBase*) { events.push_back("finished"); };
    assigner.m_onError = [&](xCallBackNotifierBase*, const std::wstring&) { events.push_back("error"); };
    assigner.m_onDone = [&](xCallBackNotifierBase* worker) {
        events.push_back("done" + std::to_string(static_cast<xOffLineFileAssigner*>(worker)->m_bSucceeded));
    };
    // The ids lie one after another in fixed 32-byte fields, the layout that IdnoFields also
    // produces.
    char ids[3][32] = {"10001", "10002", "10003"};
    ASSERT_TRUE(assigner.Assign(ids, 3, fileId, 3));
    // The done event is the last of a run, so waiting for it makes sure that the order below is
    // complete.
    ASSERT_TRUE(DispatchUntil([&] { return !events.empty() && events.back().rfind("done", 0) == 0; }));
    // One request covers the three devices, so there is a single finish and not one for each id.
    EXPECT_EQ(events, (std::vector<std::string>{"finished", "done1"}));
    for (const char* id : {"10001", "10002", "10003"}) {
        auto task = sim.Offline().TaskOf(id);
        ASSERT_TRUE(task) << id;
        EXPECT_EQ(task->nFileId, fileId);
        EXPECT_EQ(task->nFileKind, 3);
    }
    EXPECT_FALSE(sim.Offline().TaskOf("10004"));
    // Success leaves the handle open until the owner stops the worker; after a failure it is
    // already released.
    EXPECT_TRUE(assigner.IsHoldingHandle());
    assigner.FinishAndNotify(false);
    EXPECT_FALSE(assigner.IsHoldingHandle());
}

TEST_F(OfflineWorkersTest, AssignmentFailureGivesTheErrorTextAndStillEndsTheRun)
{
    xOffLineFileAssigner assigner;
    std::vector<std::string> events;
    std::wstring errorText;
    assigner.m_onError = [&](xCallBackNotifierBase*, const std::wstring& text) {
        errorText = text;
        events.push_back("error");
    };
    assigner.m_onDone = [&](xCallBackNotifierBase* worker) {
        events.push_back("done" + std::to_string(static_cast<xOffLineFileAssigner*>(worker)->m_bSucceeded));
    };
    char ids[1][32] = {"10001"};
    // Assign returns true because the request could be started. The refusal comes later through
    // m_onError, so callers must handle both ways of failing.
    ASSERT_TRUE(assigner.Assign(ids, 1, 999, 3)); // no such file: the server refuses
    ASSERT_TRUE(DispatchUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"error", "done0"}));
    EXPECT_EQ(errorText, assigner.GetStatusText());
    // The text is the general message 69515 followed by the text for the server's error code 1.
    EXPECT_EQ(errorText, CLanguage::GetInstance()->GetString(69515) + GETErrorString(1));
    EXPECT_FALSE(assigner.IsHoldingHandle());
    EXPECT_FALSE(sim.Offline().TaskOf("10001"));
}

TEST_F(OfflineWorkersTest, EventsOfADestroyedWorkerFindNoTarget)
{
    void* user = nullptr;
    {
        xOffLineFileAssigner assigner;
        // The callback value is taken while the worker lives and used after its end, as happens
        // when a library event comes late. It must not be a plain pointer to the worker, or the
        // call would touch a dead object.
        user = assigner.CallbackUser();
        ASSERT_NE(user, nullptr);
    }
    xCallBackNotifierBase::LibraryCallback(3, 0, user);
    // Zero dispatched messages shows that the late event was dropped before anything was queued.
    EXPECT_EQ(wnd::DispatchPendingMessages(), 0);
}

} // namespace
