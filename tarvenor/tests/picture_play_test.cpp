// A cell's picture mode on a manual clock, with a download that copies a
// picture at once: announced pictures fill their channel slots, downloaded
// channels show 10 s apart, notices for channels without a slot are dropped,
// a channel without a picture falls back to a loaded one, and earlier
// pictures of the vehicle load at Init. And the live snapshot download
// against the loopback platform server.
#include "base/status_records.h"
#include "controls/tests/window/wparam_probe.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/dialogs/down_file.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/snapshots/down_snapshot.h"
#include "tarvenor/video/snapshots/file_downloads.h"
#include "tarvenor/video/snapshots/picture_play.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace picture_play_test {

namespace fs = std::filesystem;

std::string TestJpeg() { return sim::DefaultMediaDir() + "/snap_320x240.jpg"; }

// A download that copies the test picture to the target at once and reports
// its end, as the media library's download does from its thread.
class CopyDownload final : public IDownFile {
public:
    void SetNotifyWnd(wnd::TargetId, uint32_t) override {}
    void SetMessageCallback(void* user, MessageCallback callback) override
    {
        m_user = user;
        m_callback = callback;
    }
    int Start(const _tagGPSFile* file, const std::wstring& localPath) override
    {
        starts.push_back({file->iValue308, localPath});
        if (refuse)
            return 0;
        fs::copy_file(TestJpeg(), platform::WideToUtf8(localPath), fs::copy_options::overwrite_existing);
        m_open = true;
        if (m_callback)
            m_callback(3, 0, m_user);
        return 1;
    }
    int Stop() override
    {
        const bool was = m_open;
        m_open = false;
        return was ? 1 : 0;
    }
    struct Started {
        int channel;
        std::wstring path;
    };
    std::vector<Started> starts;
    bool refuse = false;

private:
    void* m_user = nullptr;
    MessageCallback m_callback = nullptr;
    bool m_open = false;
};

// Counts the cell's "picture shown" posts.
class CellProbe : public wnd::IMessageTarget {
public:
    CellProbe() : id(wnd::RegisterTarget(this)) {}
    ~CellProbe() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload&) override
    {
        if (msg == CPicturePlay::kPictureShownMessage)
            shown.push_back(static_cast<int>(wParam));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
    std::vector<int> shown;
};

_tagGPSFile PictureNotice(int channel)
{
    _tagGPSFile notice{};
    std::strcpy(notice.szFile, "/pic/x.jpg");
    std::strcpy(notice.szDevIDNO, "D7");
    notice.iValue308 = channel;
    notice.iFileType = 1;
    return notice;
}

class PicturePlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        Settings().Init();
        Settings().UpdateIniStr(INI_ID_DOWNPATH, platform::Utf8ToWide(m_folder.Path() + "/"));
        Settings().WriteIniInt(INI_ID_IS_SAVE_PIC, 0);
        m_download = std::make_shared<CopyDownload>();
        snapshot_downloads::SetFactory([this](int) { return m_download; });
    }
    void TearDown() override { snapshot_downloads::SetFactory(nullptr); }
    static CConfigPelquinINI& Settings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

    // One worker pass, then the posts delivered.
    void Pass(CPicturePlay& play)
    {
        play.RunPass();
        wnd::DispatchPendingMessages();
    }

    platform::ScopedManualTicks m_ticks{5000};
    TempFolder m_folder{"tarvenor-pictures"};
    std::shared_ptr<CopyDownload> m_download;
    CellProbe m_cell;
};

TEST_F(PicturePlayTest, TwoPicturesDownloadedTogetherShowTenSecondsApart)
{
    CPicturePlay play(m_cell.id);
    play.Init(7, 4);
    play.Start(false);
    EXPECT_EQ(play.GetShownChannel(), 0);
    play.NotifyNewPicture(PictureNotice(1));
    play.NotifyNewPicture(PictureNotice(3));
    play.NotifyNewPicture(PictureNotice(5)); // 4 channels: dropped
    EXPECT_EQ(play.GetQueuedNotices(), 2u);

    // Within the first 10 s both pictures arrive, one download at a time.
    for (int second = 0; second < 4; ++second) {
        Pass(play);
        m_ticks.Advance(1000);
    }
    ASSERT_EQ(m_download->starts.size(), 2u);
    EXPECT_EQ(m_download->starts[0].path, platform::Utf8ToWide(m_folder.Path() + "/7-1.jpg"));
    EXPECT_EQ(m_download->starts[1].channel, 3);
    EXPECT_TRUE(play.IsChannelLoaded(1));
    EXPECT_TRUE(play.IsChannelLoaded(3));
    EXPECT_FALSE(play.IsDownloading());
    EXPECT_TRUE(m_cell.shown.empty());

    std::vector<std::pair<uint32_t, int>> switches;
    for (int second = 4; second <= 30; ++second) {
        const size_t before = m_cell.shown.size();
        Pass(play);
        if (m_cell.shown.size() > before)
            switches.emplace_back(second, m_cell.shown.back());
        m_ticks.Advance(1000);
    }
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0], (std::pair<uint32_t, int>(10, 1)));
    EXPECT_EQ(switches[1], (std::pair<uint32_t, int>(20, 3)));
    EXPECT_EQ(play.GetShownChannel(), 3);
    EXPECT_EQ(play.GetShownFile(), platform::Utf8ToWide(m_folder.Path() + "/7-3.jpg"));
    play.Stop();
    EXPECT_FALSE(play.IsRunning());
}

TEST_F(PicturePlayTest, EarlierPicturesLoadAtInitAndAMissingChannelFallsBack)
{
    fs::copy_file(TestJpeg(), m_folder.Path() + "/9-2.jpg");
    CPicturePlay play(m_cell.id);
    play.Init(9, 20);
    EXPECT_TRUE(play.IsChannelLoaded(2));
    EXPECT_FALSE(play.IsChannelLoaded(0));
    play.NotifyNewPicture(PictureNotice(16)); // past the sixteenth slot
    play.NotifyNewPicture(PictureNotice(15));
    EXPECT_EQ(play.GetQueuedNotices(), 1u);

    // A refused download tries the extra name, then leaves the slot as it was.
    m_download->refuse = true;
    play.Start(false);
    Pass(play);
    ASSERT_EQ(m_download->starts.size(), 2u);
    EXPECT_EQ(m_download->starts[1].path, platform::Utf8ToWide(m_folder.Path() + "/9-15_extra.jpg"));
    EXPECT_FALSE(play.IsChannelLoaded(15));
    EXPECT_FALSE(play.IsDownloading());

    // Channel 0 has no picture: a shown download of channel 0 falls back to 2.
    m_download->refuse = false;
    play.NotifyNewPicture(PictureNotice(0));
    Pass(play); // the download of channel 0 starts and ends
    {
        std::ofstream broken(m_folder.Path() + "/9-0.jpg");
        broken << "not a picture";
    }
    m_ticks.Advance(10000);
    Pass(play); // the broken file keeps the slot empty
    m_ticks.Advance(10000);
    Pass(play);
    ASSERT_FALSE(m_cell.shown.empty());
    EXPECT_EQ(m_cell.shown.back(), 2);
    EXPECT_EQ(play.GetShownChannel(), 2);
}

// ---- The live snapshot against the loopback platform server.

constexpr int kVehicle = 7;
constexpr uint32_t kSnapMessage = 0x1666;

class DownSnapshotLoopback : public vehicle_media::OneVehicleFixture {
protected:
    DownSnapshotLoopback() : OneVehicleFixture(kVehicle, "Truck 7") {}
    void TearDown() override
    {
        if (m_snap)
            m_snap->Stop();
        m_snap.reset();
        OneVehicleFixture::TearDown();
    }
    TempFolder m_folder{"tarvenor-snap"};
    std::unique_ptr<CDownSnapshot> m_snap;
};

TEST_F(DownSnapshotLoopback, ThePictureLandsInTheTargetAndTheOwnerIsTold)
{
    window_test::WParamProbe owner(kSnapMessage);
    m_snap = std::make_unique<CDownSnapshot>();
    const std::string target = m_folder.Path() + "/motion.jpg";
    m_snap->SetTarget(platform::Utf8ToWide(target));
    m_snap->SetChannel(kVehicle, 1);
    m_snap->SetNotify(owner.id, kSnapMessage);
    ASSERT_EQ(m_snap->Start(), 1);
    EXPECT_EQ(m_snap->Start(), 0); // one session at a time
    ASSERT_TRUE(Eventually([&] {
        wnd::DispatchPendingMessages();
        return !owner.results.empty();
    }));
    EXPECT_EQ(owner.results.front(), CDownSnapshot::kDone);
    EXPECT_EQ(m_snap->Stop(), 1);
    EXPECT_EQ(m_snap->Stop(), 0);
    std::ifstream got(target, std::ios::binary), want(TestJpeg(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}),
              std::string(std::istreambuf_iterator<char>(want), {}));

    // A vehicle the model does not know starts nothing.
    CDownSnapshot unknown;
    unknown.SetTarget(platform::Utf8ToWide(m_folder.Path() + "/none.jpg"));
    unknown.SetChannel(999, 0);
    EXPECT_EQ(unknown.Start(), 0);
}

TEST(DownSnapshotPieces, AGapIsZeroFilledAndAnEarlierOffsetOverwrites)
{
    TempFolder folder("tarvenor-snap-pieces");
    const std::string target = folder.Path() + "/p.bin";
    CDownSnapshot snap;
    snap.SetTarget(platform::Utf8ToWide(target));
    // No file before Start: pieces are ignored.
    const uint8_t abc[] = {'a', 'b', 'c'};
    snap.OnData(abc, 3, 0);
    EXPECT_FALSE(fs::exists(target));
    // Start fails for the unknown vehicle but the file is made first, as the
    // session's would be; pieces then land at their offsets.
    EXPECT_EQ(snap.Start(), 0);
    snap.OnData(abc, 3, 4);
    const uint8_t xy[] = {'x', 'y'};
    snap.OnData(xy, 2, 1);
    snap.OnData(abc, 1, 8);
    snap.OnMessage(-5); // ignored
    snap.OnMessage(-12);
    std::ifstream in(target, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes, std::string("\0xy\0abc\0a", 9));
    EXPECT_EQ(snap.GetTarget(), platform::Utf8ToWide(target)); // not a key frame: the file stays the picture
}

} // namespace picture_play_test
