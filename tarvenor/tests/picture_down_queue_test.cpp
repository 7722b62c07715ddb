// The edition hooks and the edition-16 picture download queue: nothing
// outside the edition, pictures downloaded one after another and handed to
// the frame with their titles, failures skipped, and safe local names.
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/services/edition_hooks.h"
#include "tarvenor/tests/device_tree_env.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace picture_down_queue_test {
namespace {

// The record download, finished by the test as the media library would,
// from another thread.
class FakeDownFile final : public IDownFile {
public:
    // Ignored, because this fake reports its end through the callback alone.
    void SetNotifyWnd(wnd::TargetId, uint32_t) override {}
    void SetMessageCallback(void* user, MessageCallback callback) override
    {
        std::lock_guard guard(m_lock);
        m_user = user;
        m_callback = callback;
    }
    // Records the request and reports success without writing anything. The download then stays
    // open until the test calls Finish, which lets a test look at the queue between two downloads.
    int Start(const _tagGPSFile* file, const std::wstring& localPath) override
    {
        std::lock_guard guard(m_lock);
        starts.push_back({std::string(file->szFile), localPath});
        m_running = true;
        return 1;
    }
    int Stop() override
    {
        std::lock_guard guard(m_lock);
        // Returns 1 once per started download and 0 after that. Finish does not clear the flag, so
        // a download that has ended still counts as running until Stop is called.
        return std::exchange(m_running, false) ? 1 : 0;
    }
    size_t Started()
    {
        std::lock_guard guard(m_lock);
        return starts.size();
    }
    // Needs at least one started download, since back() on an empty vector is undefined. Tests
    // wait for Started() before they call Finish.
    std::wstring LastPath()
    {
        std::lock_guard guard(m_lock);
        return starts.back().second;
    }
    // Ends the running download: a picture written and state 3, or state 1.
    void Finish(bool ok)
    {
        if (ok) {
            wxImage picture(8, 6);
            picture.SetRGB(wxRect(0, 0, 8, 6), 10, 200, 30);
            // The type is given explicitly, so a .jpg name still receives PNG data. This needs the
            // PNG handler added in SetUpTestSuite, and the file has to be complete before the
            // callback announces it.
            ASSERT_TRUE(picture.SaveFile(wxString(LastPath()), wxBITMAP_TYPE_PNG));
        }
        MessageCallback callback = nullptr;
        void* user = nullptr;
        {
            // Copies the callback under the lock and releases it before the call. If the callback
            // led to Start or Stop with the lock still held, that thread would wait for the mutex
            // while join() waited for the thread.
            std::lock_guard guard(m_lock);
            callback = m_callback;
            user = m_user;
        }
        ASSERT_TRUE(callback);
        // Joining means the callback has returned when Finish does. The lambda captures by value,
        // so it uses the copies taken above.
        std::thread([=] { callback(ok ? download_state::kCompleted : download_state::kFailed, 0, user); }).join();
    }

    // Public so that a test can compare names and paths directly. Such reads take no lock, so they
    // belong after the last expected start.
    std::vector<std::pair<std::string, std::wstring>> starts;

private:
    std::mutex m_lock;
    void* m_user = nullptr;
    MessageCallback m_callback = nullptr;
    bool m_running = false;
};

// Stands in for the picture frame: registered as a message target for its whole lifetime, it keeps
// the pictures it is sent in order of arrival.
class FrameTarget : public wnd::IMessageTarget {
public:
    FrameTarget() : id(wnd::RegisterTarget(this)) {}
    ~FrameTarget() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM, LPARAM, wnd::MessagePayload& payload) override
    {
        // The picture travels in the payload and is moved out of it. A message whose payload
        // yields no picture is ignored.
        if (msg == CPictureDownQueue::UM_SHOW_PICTURE)
            if (std::unique_ptr<ShownPicture> shown = payload.Take<ShownPicture>())
                shown_.push_back(std::move(*shown));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    bool Shows(size_t count)
    {
        // No message loop runs in the test, so each poll delivers the pending posts itself.
        // Reaching the count is enough here; a test that must rule out extra pictures checks the
        // exact size afterwards.
        return Eventually([&] {
            wnd::DispatchPendingMessages();
            return shown_.size() >= count;
        });
    }
    const wnd::TargetId id;
    std::vector<ShownPicture> shown_;
};

_tagGPSFile Record(const char* file, const char* device, int channel)
{
    // Zeroing the record and copying at most size minus one bytes leaves a terminating null even
    // after a text that was cut.
    _tagGPSFile record{};
    std::strncpy(record.szFile, file, sizeof record.szFile - 1);
    std::strncpy(record.szDevIDNO, device, sizeof record.szDevIDNO - 1);
    // The fixed date returns as the folder name 2026-12-14 in the local path test.
    record.iYear = 2026;
    record.iMonth = 12;
    record.iDay = 14;
    record.iValue308 = channel;
    return record;
}

CPictureDownQueue::Names TestNames(std::wstring vehicle)
{
    CPictureDownQueue::Names names;
    // Captured by value, because the callback outlives this function's argument. The device number
    // is ignored, so each device gets the same vehicle name.
    names.vehicle = [vehicle](const std::string&) { return vehicle; };
    // Channels count from 0 in the record and from 1 in the title, so channel 1 reads "CH2".
    names.channel = [](const std::string&, int channel) { return L"CH" + std::to_wstring(channel + 1); };
    return names;
}

// The event pane's alarm rows, recorded.
class TestAlarmRows : public IEditionAlarmRows {
public:
    int SelectedRow() const override { return selected; }
    void DeleteRow(int row) override { calls.push_back(L"delete " + std::to_wstring(row)); }
    void SetRowText(int row, int column, const std::wstring& text) override
    {
        calls.push_back(L"text " + std::to_wstring(row) + L"," + std::to_wstring(column) + L" " + text);
    }
    void RemoveRowMarker(int row) override { calls.push_back(L"marker " + std::to_wstring(row)); }
    int selected = 2;
    // One list for all three methods, so a test can also check the order of calls between them.
    std::vector<std::wstring> calls;
};

// The edition lives in a process-wide object, so TearDown sets it back to none, or the next test
// would inherit it.
class EditionHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        device_tree_env::StartSession(L"pictures");
        // Handlers are global to wxImage, which takes ownership of the new one, so it is added
        // only when none is registered yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    // Turns an edition number into its bit, for example 16 into 65536. A negative number stands
    // for no edition and must not reach the shift, which would be undefined.
    void SetEdition(int bit) { CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(bit < 0 ? 0 : 1 << bit); }
    void TearDown() override { SetEdition(-1); }
};

TEST_F(EditionHooks, OutsideTheirEditionEveryHookReportsZeroAndChangesNothing)
{
    auto down = std::make_shared<FakeDownFile>();
    // Covers no edition at all and a different one. With 15 the Qorb check has to answer 1 while
    // these hooks still answer 0.
    for (int bit : {-1, 15}) {
        SetEdition(bit);
        CVersionForUndefine hooks;
        hooks.SetDownloaderFactory([down] { return down; });
        // An arbitrary start value, so a hook that returned 0 but still wrote the step would be
        // noticed.
        int step = 77;
        EXPECT_EQ(hooks.IsUndefineEdition(), 0);
        EXPECT_EQ(hooks.PlayRecord(5), 0);
        EXPECT_EQ(hooks.AddRecord(5, Record("a.jpg", "100", 0)), 0);
        EXPECT_EQ(hooks.IsQueueWindow(5), 0);
        EXPECT_EQ(hooks.IsQueueRunning(5), 0);
        hooks.SetPictureFrame(5);
        EXPECT_EQ(hooks.IsPictureFrame(5), 0);
        EXPECT_EQ(hooks.GetTrackStep(2, step), 0);
        EXPECT_EQ(step, 77);
        EXPECT_EQ(hooks.StopQueue(), 0);
        EXPECT_EQ(hooks.DeleteFrameAndQueue(nullptr), 0);
        EXPECT_EQ(hooks.Queue(), nullptr);
        // Counts calls of the callbacks passed in: a hook outside its edition must not run them,
        // whatever it returns.
        int calls = 0;
        EXPECT_EQ(hooks.StopOtherCells(0, {1, 2, 3, 4}, 1, [&](int) { ++calls; }), 0);
        EXPECT_EQ(hooks.ApplyAlarmShield([&] { ++calls; }), 0);
        EXPECT_EQ(calls, 0);
        TestAlarmRows rows;
        EXPECT_EQ(hooks.RemoveSelectedAlarm(rows), 0);
        EXPECT_EQ(hooks.MarkSelectedAlarm(rows), 0);
        EXPECT_TRUE(rows.calls.empty());
        EXPECT_EQ(down->Started(), 0u);
        EXPECT_EQ(CVersionForQorb::GetInstance()->IsQorbEdition(), bit == 15 ? 1 : 0);
    }
    SetEdition(16);
    CVersionForUndefine hooks;
    int step = 0;
    EXPECT_EQ(hooks.GetTrackStep(4, step), 1);
    EXPECT_EQ(step, 500);
    EXPECT_EQ(hooks.GetTrackStep(0, step), 0) << "no division by a zero speed";
    EXPECT_EQ(CVersionForQorb::GetInstance()->IsQorbEdition(), 0);

    bool applied = false;
    EXPECT_EQ(hooks.ApplyAlarmShield([&] { applied = true; }), 1);
    EXPECT_TRUE(applied);
    TestAlarmRows rows;
    EXPECT_EQ(hooks.MarkSelectedAlarm(rows), 1);
    EXPECT_EQ(hooks.RemoveSelectedAlarm(rows), 1);
    // Marking writes the text into column 4 of the selected row 2. Removing takes the marker off
    // before deleting the row, because afterwards index 2 would no longer mean the same row.
    EXPECT_EQ(rows.calls, (std::vector<std::wstring>{L"text 2,4 " + CLanguage::GetInstance()->GetString(19981),
                                                     L"marker 2", L"delete 2"}));
    rows.selected = -1;
    EXPECT_EQ(hooks.RemoveSelectedAlarm(rows), 0) << "no selection";
    // Still the three calls from before: without a selection the rows are not touched.
    EXPECT_EQ(rows.calls.size(), 3u);
}

TEST(EditionRules, OtherCellsOfTheFirstCellsPageOfFour)
{
    struct Case {
        int firstCell;
        std::vector<int> channels; // per cell, -1 empty
        int channel;
        std::vector<int> closed;
    };
    // Pages are cells 0-3, 4-7 and so on. In the first row, cell 1 is closed, cell 2 stays because
    // it has the same channel 0, cell 3 is empty, and cells 4 and 5 are on another page. First
    // cell 6 with channel 2 looks at cells 4-7 and closes 5 and 7. A first cell beyond the last
    // one, or negative, closes nothing.
    const Case cases[] = {
        {0, {0, 1, 0, -1, 2, 3}, 0, {1}},
        {6, {0, 1, 0, -1, 2, 3, 2, 5}, 2, {5, 7}},
        {5, {0, 1, 0, -1, 2, 3}, 3, {4}},
        {9, {0, 1, 2}, 0, {}},
        {-1, {0, 1}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edition_rules::OtherCellsOnPage(c.firstCell, c.channels, c.channel), c.closed) << c.firstCell;
}

TEST_F(EditionHooks, QueuedPicturesDownloadInTurnAndReachTheFrameWithTheirTitles)
{
    SetEdition(16);
    TempFolder folder;
    // Points the download path at a temporary folder before PlayRecord creates the queue. The
    // trailing slash is part of the setting.
    ASSERT_TRUE(CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStr(
        INI_ID_DOWNPATH, std::wstring(folder.Path().begin(), folder.Path().end()) + L"/"));
    // One fake serves each download the factory is asked for, so its list shows the starts of the
    // whole queue in order.
    auto down = std::make_shared<FakeDownFile>();
    // Both frames are declared before the hooks and so destroyed after them: the targets are still
    // registered while the hooks and their queue go away.
    FrameTarget frame;
    FrameTarget otherFrame;
    CVersionForUndefine hooks;
    hooks.SetDownloaderFactory([down] { return down; });
    hooks.SetNames(TestNames(L"Bus 7"));

    // PlayRecord creates the queue and ties it to the frame passed in. Until then nothing can be
    // added, and afterwards another frame can neither start it nor add to it.
    EXPECT_EQ(hooks.AddRecord(frame.id, Record("a.jpg", "100", 0)), 0) << "no queue yet";
    ASSERT_EQ(hooks.PlayRecord(frame.id), 1);
    EXPECT_EQ(hooks.PlayRecord(frame.id), 0) << "already running";
    EXPECT_EQ(hooks.IsQueueRunning(frame.id), 1);
    EXPECT_EQ(hooks.PlayRecord(otherFrame.id), 0) << "another frame holds the queue";
    EXPECT_EQ(hooks.AddRecord(otherFrame.id, Record("x.jpg", "100", 0)), 0);
    EXPECT_EQ(hooks.IsQueueWindow(otherFrame.id), 0);
    EXPECT_EQ(hooks.IsQueueWindow(frame.id), 1);

    // The three records are queued while no download has ended, so the count of 1 checked next
    // shows that the other two are waiting.
    for (const char* file : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_EQ(hooks.AddRecord(frame.id, Record(file, "100", 1)), 1);
    // One download at a time: the next starts only when the last ended.
    ASSERT_TRUE(Eventually([&] { return down->Started() == 1; }));
    down->Finish(true);
    ASSERT_TRUE(frame.Shows(1));
    // Waiting for the second start before calling Finish matters, because Finish acts on the path
    // started last.
    ASSERT_TRUE(Eventually([&] { return down->Started() == 2; }));
    down->Finish(false); // b fails: skipped, nothing shown
    ASSERT_TRUE(Eventually([&] { return down->Started() == 3; }));
    down->Finish(true);
    ASSERT_TRUE(frame.Shows(2));

    ASSERT_EQ(down->starts.size(), 3u);
    EXPECT_EQ(down->starts[0].first, "a.jpg");
    EXPECT_EQ(down->starts[1].first, "b.jpg");
    EXPECT_EQ(down->starts[2].first, "c.jpg");
    ASSERT_EQ(frame.shown_.size(), 2u);
    EXPECT_EQ(frame.shown_[0].path, down->starts[0].second);
    // The second picture shown comes from the third download, since the failed b.jpg leaves no gap
    // or placeholder in the frame.
    EXPECT_EQ(frame.shown_[1].path, down->starts[2].second);
    for (const ShownPicture& shown : frame.shown_) {
        EXPECT_EQ(shown.title, L"Bus 7 - CH2");
        EXPECT_TRUE(shown.image.IsOk());
        EXPECT_EQ(shown.image.GetWidth(), 8);
    }
    EXPECT_TRUE(otherFrame.shown_.empty());
    // Stopping reports 1 because the queue is still running with nothing left to download: it does
    // not end by itself after the last picture.
    EXPECT_EQ(hooks.StopQueue(), 1);
    EXPECT_EQ(hooks.IsQueueRunning(frame.id), 0);
}

TEST_F(EditionHooks, TheVehicleNameInAPicturesLocalNameIsMadeSafe)
{
    TempFolder folder;
    const std::wstring root = std::wstring(folder.Path().begin(), folder.Path().end()) + L"/";
    struct Case {
        const wchar_t* vehicle;
        const wchar_t* name;
    };
    // Each slash or control character becomes one underscore, so "../../etc" turns into
    // ".._.._etc". A name made only of dots is replaced too: ".." gives two underscores, and the
    // separator before "a.jpg" makes three. The last literal is split because "c" is a hex digit
    // and would otherwise be read as part of the \x1f escape.
    const Case cases[] = {
        {L"Bus 7", L"Bus 7_a.jpg"},
        {L"../../etc", L".._.._etc_a.jpg"},
        {L"..", L"___a.jpg"},
        {L"a/b\x01\x1f" L"c", L"a_b__c_a.jpg"},
    };
    for (const Case& c : cases) {
        // Built without a window or a downloader and never started, since only the path
        // calculation is tested.
        CPictureDownQueue queue(wnd::kNoTarget, root, nullptr, TestNames(c.vehicle));
        const std::wstring path = queue.TargetPathOf(Record("a.jpg", "100", 0));
        const size_t cut = path.rfind(L'/');
        // Stops here if there is no slash, because the checks below use the position to cut the
        // path.
        ASSERT_NE(cut, std::wstring::npos);
        EXPECT_EQ(path.substr(0, root.size()), root);
        EXPECT_EQ(path.substr(cut + 1), c.name) << path.size();
        // Between the root and the file name there may be just the device number and the date, so
        // the vehicle name adds no folder level of its own.
        EXPECT_EQ(path.substr(root.size(), cut - root.size()), L"(100)/2026-12-14") << "only the folder's own parts";
    }
}

} // namespace
} // namespace picture_down_queue_test
