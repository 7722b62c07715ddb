// The main window's alarm sound: played the given number of times, each
// play started from the end of the one before, on SDL's dummy audio driver.
#include "controls/tests/window/event_pump.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/tests/square_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// 50 ms of a square tone.
std::string ShortAlarmWave() { return test_wave::SquareToneWave(400); }

class SoundMainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char pattern[] = "/tmp/sound_main_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/alarm.wav";
        std::ofstream(m_path, std::ios::binary) << ShortAlarmWave();
        m_main = new CMelbrantDlg(nullptr);
    }
    void TearDown() override
    {
        if (m_main)
            m_main->Destroy();
        window_test::Pump(20);
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
    }

    std::string m_dir;
    std::string m_path;
    CMelbrantDlg* m_main = nullptr;
};

} // namespace

TEST_F(SoundMainWindow, AlarmSoundPlaysThreeTimesThenStops)
{
    const std::wstring file(m_path.begin(), m_path.end());
    ASSERT_EQ(m_main->PlayAlarmSound(file, 3), 1);
    std::set<uint32_t> plays;
    const bool done = window_test::WaitUntil(
        [&] {
            if (const uint32_t device = m_main->GetAlarmSoundDevice())
                plays.insert(device);
            return m_main->GetAlarmSoundRepeat() == 0 && m_main->GetAlarmSoundDevice() == 0;
        },
        10000);
    EXPECT_TRUE(done);
    EXPECT_EQ(plays.size(), 3u);
    window_test::Pump(200);
    EXPECT_EQ(m_main->GetAlarmSoundDevice(), 0u); // no fourth play
}

TEST_F(SoundMainWindow, MissingFileAndDestroyWhilePlaying)
{
    EXPECT_EQ(m_main->PlayAlarmSound(L"/nonexistent/alarm.wav", 3), 0);
    EXPECT_EQ(m_main->GetAlarmSoundDevice(), 0u);

    const std::wstring file(m_path.begin(), m_path.end());
    ASSERT_EQ(m_main->PlayAlarmSound(file, 5), 1);
    EXPECT_NE(m_main->GetAlarmSoundDevice(), 0u);
    // Destroying the window stops the sound; its end reaches no one.
    m_main->Destroy();
    m_main = nullptr;
    window_test::Pump(300);
}
