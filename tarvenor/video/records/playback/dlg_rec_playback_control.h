#pragma once
// The control bar of the playback window: play/pause, stop, key frames
// only, capture, sound, volume and the position slider that also shows how
// much has arrived. It owns the player; what it decides is in
// playback_control_rules.h.
#include "controls/window/message_window.h"
#include "libframedec/avdec.h"
#include "tarvenor/video/records/playback/playback_control_rules.h"

#include <map>
#include <memory>

#include <wx/panel.h>

struct _tagGPSFile;
class CBitmapSlider;
class CCxButton;
class CPlayback;
class CProSliderCtrl;

class CDlgRecPlaybackControl : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 341 };
    static constexpr uint32_t UM_PLAYBACK_MSG = 0x401;
    static constexpr uint32_t UM_PLAYBACK_GPS = 0x165F;

    // gpsWindow: where the player's positions go (the playback window).
    CDlgRecPlaybackControl(wxWindow* parent, wnd::TargetId gpsWindow);
    ~CDlgRecPlaybackControl() override;

    // Plays file (null: the same file again from its start) over rangeMs
    // (0: to the file's end) into target; false when the player refused.
    bool Play(const _tagGPSFile* file, int channel, int startMs, int rangeMs, AVDEC_RenderTarget* target);
    // Stops a playing or paused file (stop request, window closing).
    void StopPlay();

    // The buttons' actions, as a click runs them.
    void OnPlayPause();
    void OnStopButton();
    void OnKeyFrames();
    void OnSound();
    void OnCapture();

    const rec_playback::CPlaybackControlRules& Rules() const { return m_rules; }
    CPlayback& Player() { return *m_player; }
    CProSliderCtrl* GetPositionSlider() const { return m_position; }
    CBitmapSlider* GetVolumeSlider() const { return m_volume; }
    CCxButton* GetButton(int id) const;
    // The player's window changed size.
    void AdjustPlayerWindow();
    // The slider and the ground take the UI colours again (the colour page changed them).
    void ApplyUiColours();

private:
    void CreateControls();
    void BindMessages();
    void Relayout();
    void UpdateButtons();
    void ApplyLook(int id, const rec_playback::ButtonLook& look);
    void StartTimers();
    void KillAllTimers();
    void OnTimerTick(uint32_t id) override;
    void OnButton(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSliderNotice(uint32_t code);
    void RefreshTexts();

    std::unique_ptr<CPlayback> m_player;
    rec_playback::CPlaybackControlRules m_rules;
    int m_rangeMs = 0;
    std::map<int, CCxButton*> m_buttons;
    CProSliderCtrl* m_position = nullptr;
    CBitmapSlider* m_volume = nullptr;
};
