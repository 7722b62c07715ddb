#pragma once
// The voice page of the camera pane: three mode radios (talkback,
// monitoring, broadcast), one start/stop button, a status and a target line.
// It picks the target, starts and stops the voice sessions, shows their
// messages and ends a call after the configured time.
#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/img_base.h"
#include "controls/window/message_window.h"
#include "tarvenor/shell/work_area/camera_pages.h"
#include "tarvenor/video/voice/page/voip_rules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

class CCxTextButton;
class IEventRows;
class wxRadioButton;
class wxStaticText;

class CDlgVoIP : public wnd::CMessageWindowT<wxPanel>, public CParentBackground, public ICameraVoicePage {
public:
    enum {
        kTemplateId = 163,
        IDC_BUTTON = 1004,
        IDC_TALKBACK = 1337,
        IDC_MONITOR = 1338,
        IDC_BROADCAST = 1449,
        IDC_STATUS = 1342,
        IDC_TARGET = 1349,
    };
    // The live stream table: the last stream of a channel that carries the
    // voice closed (wParam vehicle id, lParam channel).
    static constexpr uint32_t UM_VOICE_CHANNEL_CLOSED = 0x1403;
    static constexpr uint32_t kTimerLimit = 0;
    static constexpr uint32_t kTimerLimitMs = 1000;

    // The device chooser's answer.
    struct ChooserResult {
        int id = 0;                 // the chosen vehicle (or device)
        int channel = -1;
        std::vector<int> vehicles;  // several vehicles
    };
    // What the page asks of the program around it; tests replace them.
    struct Environment {
        // The modal chooser (several vehicles, with a channel); false on Cancel.
        std::function<bool(bool several, bool withChannel, ChooserResult&)> chooser;
        // The shell's message box by language id; true for OK.
        std::function<bool(int textId, bool question)> message;
        // The preview pane's sound flag, its view page's sound command
        // (switches it off), muting every preview cell, and the main
        // window's volume: given by whoever makes the page.
        std::function<bool()> previewSoundOn;
        std::function<void()> previewSoundOff;
        std::function<void()> muteAllPreviewCells;
        std::function<int()> audioVolume;
        std::function<void(const std::wstring& text, const std::wstring& title)> popupTip;
        // The event pane's list (rows go in at the top); null when none.
        std::function<IEventRows*()> eventRows;
        // The push-to-talk window for a device.
        std::function<void(int32_t deviceId)> showPushToTalk;
        // The call service of edition 5 (device IDNO, phone).
        std::function<void(const std::wstring& idno, const std::wstring& phone)> requestCallService;
    };
    // Everything but the preview pane's calls and the volume.
    static Environment DefaultEnvironment();

    CDlgVoIP(wxWindow* parent, Environment environment);
    ~CDlgVoIP() override;

    // Hides the functions the layout switches off and picks the starting mode.
    void ApplyLayout();
    // Ends a call, selects talkback (kind 2) or monitoring of the channel
    // (kind 3) and starts it.
    void StartCall(int32_t device, int kind, int channel) override;
    // The start/stop button.
    void OnButton();
    // A call in progress ends only when the operator agrees: 0 kept, 1 ended or none.
    int ConfirmEnd() override;
    // A video cell switched its sound on: monitoring without touching the
    // radios, the caption or the status line.
    void MonitorFromCell(int32_t device, int kind, int channel) override;
    void EndCall() override;

    // ICameraVoicePage.
    void StartVoice() override { ApplyLayout(); }
    void PressStop() override { OnButton(); }
    bool IsInCall() const override { return m_inCall; }

    int GetMode() const { return m_mode; }
    bool IsFromCell() const { return m_fromCell; }
    int32_t GetDeviceId() const { return m_deviceId; }
    int GetChannel() const { return m_channel; }
    const std::vector<int32_t>& GetTargets() const { return m_targets; }
    wxString GetStatusText() const;
    wxString GetTargetText() const;
    wxRadioButton* GetRadio(voip_rules::Mode mode) const { return m_radios[mode]; }
    CCxTextButton* GetButton() const { return m_button; }
    wxStaticText* GetStatusLine() const { return m_status; }

    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override;

private:
    bool StartSelected();
    bool StartTalkback();
    bool StartMonitor();
    bool StartBroadcast();
    void AfterStart(bool started);
    void SetInCallLook(bool inCall);
    void ReadModeFromControls();
    void SetMode(voip_rules::Mode mode);
    void UpdateTargetText();
    void SetStatus(int textId);
    void SetStatusText(const wxString& text);
    bool ChooseOne();
    bool ChooseVehicles();
    void RequestService();
    void OnTalkbackMessage(int code);
    void OnTimerTick(uint32_t id) override;
    void PlaceControls();
    void PaintTo(wxDC& dc);
    void ReleaseSessions();

    Environment m_env;
    std::array<wxRadioButton*, 3> m_radios{};
    CCxTextButton* m_button = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticText* m_target = nullptr;
    std::unique_ptr<CImgBase> m_background;
    voip_rules::Mode m_mode = voip_rules::kTalkback;
    int32_t m_deviceId = voip_rules::kNoDevice;
    int m_channel = voip_rules::kNoChannel;
    std::vector<int32_t> m_targets;
    bool m_inCall = false;
    bool m_fromCell = false;
    uint32_t m_startTick = 0;
    wxString m_statusText;
};
