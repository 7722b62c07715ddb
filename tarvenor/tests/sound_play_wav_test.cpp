// The wave player and the alarm sound's repetitions on SDL's dummy audio
// driver, without a window: notifications are counted by a message target
// and delivered by calling DispatchPendingMessages().
#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/sound/alarm_repeat.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/square_wave.h"
#include "tarvenor/video/sound/play_wav.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Counts MM_MCINOTIFY messages and runs an optional reaction.
class SoundNotifyTarget : public wnd::IMessageTarget {
public:
    // The constructor hands its own address to the registry, so the registration must end with the
    // object. The tests declare the target before the player, which destroys the player first,
    // while the id is still registered.
    SoundNotifyTarget() : id(wnd::RegisterTarget(this)) {}
    ~SoundNotifyTarget() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        // Other messages are ignored and answered with 0. The count goes up before the reaction
        // runs, so a reaction already sees its own notification counted.
        if (msg == mci::MM_MCINOTIFY) {
            ++notifications;
            lastCode = static_cast<uint32_t>(wParam);
            if (react)
                react(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
        }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    const wnd::TargetId id;
    int notifications = 0;
    uint32_t lastCode = 0;
    // Receives the notify code from wParam and the device id from lParam. It stays empty unless a
    // test sets it, and then the target only counts.
    std::function<void(uint32_t, uint32_t)> react;
};

class SoundPlayWav : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before each test with overwrite on, so the driver name that one test changes cannot
        // carry over into the next.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sound_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // 400 samples at 8,000 a second last 400 / 8000 = 0.05 s. The timing checks and the waits
        // in the tests are chosen around this length.
        m_wave = Write("alarm.wav", test_wave::SquareToneWave(400)); // 50 ms
        m_text = Write("notes.wav", "this is not a wave file at all, only text\n");
        // The player's error box, answered without a window.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            // Keeps the text of each box in the order shown and answers 1. The lambda holds this,
            // so it may not outlive the fixture.
            m_boxes.push_back(text);
            return 1;
        });
    }
    void TearDown() override
    {
        // Takes away the responder that points at this fixture before the fixture is destroyed.
        SetMsgTipResponder(nullptr);
        for (const std::string& f : m_files)
            std::remove(f.c_str());
        // rmdir removes only an empty folder, so the files listed by Write have to go first.
        rmdir(m_dir.c_str());
    }

    // Creates a file in the test's folder and notes it for TearDown. The stream is a temporary
    // that closes at the end of its statement, so the bytes are written out before the path is
    // returned. The path is widened byte by byte, which is right only for ASCII names.
    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        m_files.push_back(path);
        return std::wstring(path.begin(), path.end());
    }

    // Delivers messages until the target has seen count notifications.
    static bool WaitNotifications(const SoundNotifyTarget& target, int count)
    {
        // Gives up after 1,000 rounds of 5 ms, about 5 seconds, so a lost notification fails the
        // test instead of hanging it. The count can only rise inside DispatchPendingMessages,
        // hence the second check before sleeping.
        for (int i = 0; i < 1000 && target.notifications < count; ++i) {
            wnd::DispatchPendingMessages();
            if (target.notifications < count)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // More notifications than asked for also pass here, so a test that needs an exact number
        // compares it again afterwards.
        return target.notifications >= count;
    }

    // Whether one line of the program's log holds both texts.
    static bool LogHas(const std::string& head, const std::string& tail)
    {
        // With the error code, opening a folder that does not exist gives an empty walk and the
        // answer false, not an exception.
        std::error_code ec;
        // Every file in the log folder is searched, including lines from earlier runs. The tail
        // should therefore hold a path under m_dir, whose random part tells this run's lines from
        // the others.
        for (const auto& entry : std::filesystem::directory_iterator(CLogWriter::DefaultLogFolder(), ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string line;
            while (std::getline(in, line))
                if (line.find(head) != std::string::npos && line.find(tail) != std::string::npos)
                    return true;
        }
        return false;
    }

    std::string m_dir;
    std::vector<std::string> m_files;
    std::wstring m_wave;
    std::wstring m_text;
    std::vector<std::wstring> m_boxes;
};

} // namespace

TEST_F(SoundPlayWav, PlayNotifiesOnceWhenTheSoundHasPlayed)
{
    SoundNotifyTarget target;
    CPlayWav player;
    // Taken before Play, so the time needed to open the device can only lengthen the measured span
    // and never make the check below fail.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(player.Play(target.id, m_wave), 0u);
    EXPECT_NE(player.GetPlayingDevice(), 0u);
    ASSERT_TRUE(WaitNotifications(target, 1));
    // Not before the 50 ms of samples went out.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(target.lastCode, mci::MCI_NOTIFY_SUCCESSFUL);
    // The sound stays open until closed, and it does not notify again.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    wnd::DispatchPendingMessages();
    // The wait above is three times the sound's length, so a second end would have arrived by now.
    EXPECT_EQ(target.notifications, 1);
    EXPECT_EQ(player.Close(), 0u);
    EXPECT_EQ(player.GetPlayingDevice(), 0u);
}

TEST_F(SoundPlayWav, AlarmSoundPlaysTheFileCountTimes)
{
    SoundNotifyTarget target;
    CPlayWav player;
    std::wstring file;
    int remaining = -1;
    int plays = 0;
    // Runs inside DispatchPendingMessages, so each end starts the next play during the wait below.
    // With a count of 3, the first two ends each start a play and the third finds none left and
    // closes the device.
    target.react = [&](uint32_t code, uint32_t device) {
        if (ContinueAlarmSound(player, target.id, code, device, file, remaining))
            ++plays;
    };
    // The first play comes from this call and not from the reaction, so it is added to plays by
    // hand: 1 + 2 = 3.
    ASSERT_EQ(StartAlarmSound(player, target.id, m_wave, 3, file, remaining), 1);
    ++plays;
    EXPECT_EQ(file, m_wave);
    ASSERT_TRUE(WaitNotifications(target, 3));
    // Long enough for a fourth 50 ms play to end and be counted, had one been started.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    wnd::DispatchPendingMessages();
    EXPECT_EQ(target.notifications, 3);
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(player.GetPlayingDevice(), 0u); // the last end closed it
}

TEST_F(SoundPlayWav, AlarmSoundOfAMissingFileDoesNothing)
{
    SoundNotifyTarget target;
    CPlayWav player;
    // The two starting values differ from what a successful start would store, the path and a
    // count from 2, so any write to them shows.
    std::wstring file = L"kept";
    int remaining = 5;
    // Write creates "x", but the path asked for is "x.missing" beside it, which does not exist.
    EXPECT_EQ(StartAlarmSound(player, target.id, Write("x", "") + L".missing", 2, file, remaining), 0);
    EXPECT_EQ(file, L"kept");
    EXPECT_EQ(remaining, 5);
    EXPECT_EQ(player.GetPlayingDevice(), 0u);
}

TEST_F(SoundPlayWav, FilesThatCannotPlayFailAndLeaveNothingOpen)
{
    struct Case {
        std::wstring path;
        uint32_t error;
    };
    // The cut file ends inside the format chunk: 20 bytes lead up to its fields, and 30 bytes
    // reach only two bytes into the bytes-per-second field, so there is no data chunk at all.
    const std::vector<Case> cases = {
        {std::wstring(m_dir.begin(), m_dir.end()) + L"/none.wav", mci::MCIERR_FILE_NOT_FOUND},
        {L"", mci::MCIERR_FILE_NOT_FOUND},
        {std::wstring(m_dir.begin(), m_dir.end()), mci::MCIERR_FILE_NOT_FOUND}, // a folder
        {m_text, mci::MCIERR_INVALID_FILE},
        {Write("cut.wav", test_wave::SquareToneWave(400).substr(0, 30)), mci::MCIERR_INVALID_FILE},
    };
    SoundNotifyTarget target;
    CPlayWav player;
    for (const Case& c : cases) {
        // One player goes through all the cases, so a failed play must also leave it ready for the
        // next. Closing with nothing open counts as success.
        EXPECT_EQ(player.Play(target.id, c.path), c.error);
        EXPECT_EQ(player.GetPlayingDevice(), 0u);
        EXPECT_EQ(player.Close(), 0u);
    }
    // A failed play reports through its return value alone. The pause gives a stray notification
    // time to arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    wnd::DispatchPendingMessages();
    EXPECT_EQ(target.notifications, 0);
    // Each failure is logged with its code and the file.
    EXPECT_TRUE(LogHas("CPlayWav error 296: ", std::string(m_text.begin(), m_text.end())));
    EXPECT_TRUE(LogHas("CPlayWav error 275: ", m_dir + "/none.wav"));
    // And shown once in the message box, with the error's text.
    ASSERT_EQ(m_boxes.size(), cases.size());
    // The boxes come in the order of the cases, so index 0 is the missing file and index 3 the
    // text file.
    EXPECT_EQ(m_boxes[0], L"The sound file was not found.");
    EXPECT_EQ(m_boxes[3], L"The file is not a wave file that can be played.");
}

TEST_F(SoundPlayWav, CloseRightAfterPlayStopsTheSound)
{
    SoundNotifyTarget target;
    CPlayWav player;
    ASSERT_EQ(player.Play(target.id, m_wave), 0u);
    // Kept past the close, to play the part of a late notification further down.
    const uint32_t device = player.GetPlayingDevice();
    EXPECT_EQ(player.Close(), 0u);
    EXPECT_EQ(player.GetPlayingDevice(), 0u);
    // Both ways of closing may be repeated without an error once nothing is open.
    EXPECT_EQ(player.Close(), 0u);
    EXPECT_EQ(player.CloseOpenDevice(), 0u);
    // Had it gone on playing, its end would have been posted by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    wnd::DispatchPendingMessages();
    EXPECT_EQ(target.notifications, 0);

    // A new sound gets a new id: a late end of the old one starts nothing.
    ASSERT_EQ(player.Play(target.id, m_wave), 0u);
    EXPECT_NE(player.GetPlayingDevice(), device);
    std::wstring file = m_wave;
    int remaining = 2;
    // The code says success, but the device id is that of the closed sound. The call must refuse
    // it without using up a repetition or closing the sound now playing.
    EXPECT_FALSE(ContinueAlarmSound(player, target.id, mci::MCI_NOTIFY_SUCCESSFUL, device, file, remaining));
    EXPECT_EQ(remaining, 2);
    EXPECT_NE(player.GetPlayingDevice(), 0u);
}

TEST_F(SoundPlayWav, NoSoundDeviceIsAFailedPlay)
{
    // Replaces the driver chosen in SetUp before any player exists in this test.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    SoundNotifyTarget target;
    {
        CPlayWav player;
        EXPECT_EQ(player.Play(target.id, m_wave), mci::MCIERR_HARDWARE);
        EXPECT_EQ(player.GetPlayingDevice(), 0u);
        EXPECT_EQ(player.Close(), 0u);
    }
    // The failed player is already destroyed here, so the next one has to open the audio device by
    // itself under the restored driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CPlayWav player;
    EXPECT_EQ(player.Play(target.id, m_wave), 0u); // a later player finds the device
}
