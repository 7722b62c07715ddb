// The playback control bar's decisions.
#include "tarvenor/video/records/playback/playback_control_rules.h"

#include "base/media_records.h"
#include "controls/sliders/slider_ctrl.h"
#include "libdeskbase/model/texts/gps_texts.h"

#include <cwchar>

namespace rec_playback {

// Keeps the bar's state as a small machine of stopped, playing and paused, fed by button presses,
// player reports, timer ticks and slider notices. Methods change only the fields here and return
// what the window has to do, so the window must act on each answer. The dragging flag links the
// slider notices to the position tick, which leaves the slider alone while it is set. The look
// methods derive text, picture and enabled state from the same fields. A replay without a file
// keeps the begin and end texts of the last one.
void CPlaybackControlRules::PlayStarted(const _tagGPSFile* file)
{
    m_sliderPos = 0;
    m_progress = 0;
    if (file) {
        m_beginSecond = file->iBegin;
        m_endSecond = file->iEnd;
        m_beginText = FormatSecond(m_beginSecond);
        m_endText = FormatSecond(m_endSecond);
        m_timeText = m_beginText;
    }
    m_state = PlayState::kPlaying;
}

CPlaybackControlRules::PlayButton CPlaybackControlRules::PressPlayPause()
{
    switch (m_state) {
    case PlayState::kPlaying:
        m_state = PlayState::kPaused;
        return PlayButton::kPause;
    case PlayState::kPaused:
        m_state = PlayState::kPlaying;
        return PlayButton::kResume;
    case PlayState::kStopped:
        break;
    }
    // The state stays stopped here; only PlayStarted makes it playing, once the player has
    // accepted.
    return PlayButton::kReplay;
}

bool CPlaybackControlRules::Stop()
{
    if (m_state == PlayState::kStopped)
        return false;
    m_state = PlayState::kStopped;
    return true;
}

bool CPlaybackControlRules::ToggleKeyFrames()
{
    m_keyFramesOnly = !m_keyFramesOnly;
    return m_keyFramesOnly;
}

std::optional<bool> CPlaybackControlRules::ToggleSound()
{
    // Returns before the flag is flipped, so a press while stopped leaves the sound choice as it
    // was.
    if (!IsActive())
        return std::nullopt;
    m_sound = !m_sound;
    return m_sound;
}

Effects CPlaybackControlRules::Report(int code)
{
    Effects effects;
    switch (code) {
    case kReportPlayedToEnd:
        effects.killAllTimers = true;
        effects.stopPlayer = true;
        m_state = PlayState::kStopped;
        // A file played to its end starts over from an empty bar, while a plain stop report below
        // keeps slider, progress and time text.
        m_sliderPos = 0;
        m_progress = 0;
        m_timeText.clear();
        break;
    case kReportStopped:
        effects.killAllTimers = true;
        effects.stopPlayer = true;
        m_state = PlayState::kStopped;
        break;
    case kReportAllReceived:
        // Everything has arrived, so only the position timer is still needed; the state does not
        // change.
        effects.killRateAndReceivedTimers = true;
        m_rateText.clear();
        m_progress = 100;
        break;
    default:
        break;
    }
    return effects;
}

void CPlaybackControlRules::RateTick(int kilobytesPerSecond)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%d KB/S", kilobytesPerSecond);
    m_rateText = text;
}

bool CPlaybackControlRules::PositionTick(std::optional<int> position, const std::wstring& text)
{
    if (!position)
        return false;
    // Taken over even when the slider does not move, so the time goes on during a drag. With the
    // slider at 42, positions 42 and 41 leave it there, while 43 or 40 move it.
    m_timeText = text;
    // The slider is left alone where it stands on the position or one step
    // beyond it, so that it does not jitter back between two ticks.
    if (m_dragging || m_sliderPos == *position || m_sliderPos == *position + 1)
        return false;
    m_sliderPos = *position;
    return true;
}

void CPlaybackControlRules::ReceivedTick(std::optional<int> percent)
{
    if (percent)
        m_progress = *percent;
}

SliderAction CPlaybackControlRules::SliderNotice(uint32_t code, bool pageKeyDown)
{
    using namespace trackbar;
    switch (code) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_THUMBTRACK:
    case TB_THUMBPOSITION:
    case TB_TOP:
    case TB_BOTTOM:
        // Holds off PositionTick until TB_ENDTRACK, or a tick could pull the thumb away during the
        // move.
        m_dragging = true;
        return SliderAction::kNone;
    case TB_PAGEUP:
        return pageKeyDown ? SliderAction::kNone : SliderAction::kThumbUnderCursor;
    case TB_PAGEDOWN:
        m_dragging = true;
        // With a page key the slider has already made its own step; a click sends the thumb to the
        // cursor instead.
        return pageKeyDown ? SliderAction::kNone : SliderAction::kThumbUnderCursor;
    case TB_ENDTRACK:
        // Cleared before the seek is asked for, so the following ticks may move the slider again.
        m_dragging = false;
        return SliderAction::kSeek;
    default:
        return SliderAction::kNone;
    }
}

ButtonLook CPlaybackControlRules::PlayPauseLook() const
{
    if (m_state == PlayState::kPlaying)
        return {27102, "playback_pause.jpg", "playback_pause_over.jpg", true, false};
    return {27101, "playback_play.jpg", "playback_play_over.jpg", true, false};
}

ButtonLook CPlaybackControlRules::StopLook() const
{
    return {27103, "playback_stop.jpg", "playback_stop_over.jpg", IsActive(), false};
}

ButtonLook CPlaybackControlRules::KeyFramesLook(bool smallImages) const
{
    // The button stays enabled while stopped, because the flag also counts for the next play. When
    // set, it shows pressed and with another text.
    ButtonLook look{m_keyFramesOnly ? 27110 : 27106, "playback_i_fram.jpg", "playback_i_fram_over.jpg", true,
                    m_keyFramesOnly};
    if (smallImages) {
        look.image = "playback_i_fram_small.jpg";
        look.imageOver = "playback_i_fram_over_small.jpg";
    }
    return look;
}

ButtonLook CPlaybackControlRules::CaptureLook(bool smallImages) const
{
    if (smallImages)
        return {39009, "playback_cap_small.jpg", "playback_cap_over_small.jpg", IsActive(), false};
    return {39009, "playback_cap.jpg", "playback_cap_over.jpg", IsActive(), false};
}

ButtonLook CPlaybackControlRules::SoundLook() const
{
    if (m_sound)
        return {16012, "playback_sound_open.jpg", "playback_sound_open_over.jpg", IsActive(), false};
    return {16011, "playback_sound_close.jpg", "playback_sound_close_over.jpg", IsActive(), false};
}

} // namespace rec_playback
