#pragma once
// What the playback control bar decides, without a window: its state
// (stopped, playing, paused), the sound and key-frame flags, the slider and
// received positions, the texts beside the slider, and the looks of its
// buttons. The bar window asks these rules, then calls the player and its
// timers as the answer says.
#include <cstdint>
#include <optional>
#include <string>

struct _tagGPSFile;

namespace rec_playback {

enum class PlayState : int { kStopped = 0, kPlaying = 1, kPaused = 2 };

// Control ids of the bar.
enum : int {
    kIdPlayPause = 1004,
    kIdStop = 1006,
    kIdSound = 1015,
    kIdKeyFrames = 1089,
    kIdCapture = 1090,
    kIdPosition = 1442,
    kIdVolume = 1444,
};

// Reports of the player.
enum : int { kReportPlayedToEnd = 1025, kReportStopped = 1026, kReportAllReceived = 1027 };

// Timers of the bar, all every 1000 ms.
enum : uint32_t { kTimerRate = 1, kTimerPosition = 2, kTimerReceived = 3 };
constexpr uint32_t kTimerPeriodMs = 1000;

// What a step asks of the player and the timers.
struct Effects {
    bool killAllTimers = false;
    bool killRateAndReceivedTimers = false;
    bool stopPlayer = false;
    bool closePlayer = false;
};

struct ButtonLook {
    int textId = 0;
    std::string image;
    std::string imageOver;
    bool enabled = true;
    bool pressed = false;
};

// What a notification of the position slider asks for.
enum class SliderAction { kNone, kThumbUnderCursor, kSeek };

class CPlaybackControlRules {
public:
    PlayState State() const { return m_state; }
    bool IsActive() const { return m_state != PlayState::kStopped; }
    bool SoundOn() const { return m_sound; }
    bool KeyFramesOnly() const { return m_keyFramesOnly; }
    bool Dragging() const { return m_dragging; }
    int SliderPos() const { return m_sliderPos; }
    int Progress() const { return m_progress; }
    int BeginSecond() const { return m_beginSecond; }
    int EndSecond() const { return m_endSecond; }
    const std::wstring& BeginText() const { return m_beginText; }
    const std::wstring& EndText() const { return m_endText; }
    const std::wstring& TimeText() const { return m_timeText; }
    const std::wstring& RateText() const { return m_rateText; }

    // The player accepted a play: of file, or of the same file again (null).
    void PlayStarted(const _tagGPSFile* file);
    // The player refused it: stopped, nothing else changes.
    void PlayRefused() { m_state = PlayState::kStopped; }

    enum class PlayButton { kPause, kResume, kReplay };
    // The play/pause button: pause and resume change the state here; a
    // replay is a new play (PlayStarted or PlayRefused follows).
    PlayButton PressPlayPause();
    // Stop button, stop request, window closing: true when playing or
    // paused (the player is then stopped and closed, timers killed).
    bool Stop();
    // The new key-frames flag (also used by the next play).
    bool ToggleKeyFrames();
    // The new sound flag; nothing while stopped.
    std::optional<bool> ToggleSound();
    bool CanCapture() const { return IsActive(); }
    bool CanSetVolume() const { return m_state == PlayState::kPlaying; }

    // A report of the player (1025, 1026, 1027); others do nothing.
    Effects Report(int code);

    // Timer 1: the rate in KB/s.
    void RateTick(int kilobytesPerSecond);
    // Timer 2: the player's position and its time text, when it has one;
    // true when the slider moved.
    bool PositionTick(std::optional<int> position, const std::wstring& text);
    // Timer 3: the received part in percent, when the player has it.
    void ReceivedTick(std::optional<int> percent);

    // A notification of the position slider (trackbar code); pageKeyDown:
    // the Page Up or Page Down key is held, so the page came from the keys.
    SliderAction SliderNotice(uint32_t code, bool pageKeyDown);
    // The slider's position as the window now shows it.
    void SetSliderPos(int pos) { m_sliderPos = pos; }

    ButtonLook PlayPauseLook() const;
    ButtonLook StopLook() const;
    ButtonLook KeyFramesLook(bool smallImages) const;
    ButtonLook CaptureLook(bool smallImages) const;
    ButtonLook SoundLook() const;
    bool SliderEnabled() const { return IsActive(); }

private:
    PlayState m_state = PlayState::kStopped;
    bool m_sound = true;
    bool m_keyFramesOnly = false;
    bool m_dragging = false;
    int m_sliderPos = 0;
    int m_progress = 0;
    int m_beginSecond = 0;
    int m_endSecond = 0;
    std::wstring m_beginText = L"00:00:00";
    std::wstring m_endText = L"00:00:00";
    std::wstring m_timeText;
    std::wstring m_rateText;
};

} // namespace rec_playback
