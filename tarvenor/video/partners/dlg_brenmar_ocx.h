#pragma once
// The Brenmar player: a popup with 16 Brenmar controls in a split of 1, 4,
// 9 or 16 windows, buttons to open and close the current window's video and
// to talk back over IP, and a status line with the SIM number.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/video/partners/control_host.h"
#include "tarvenor/video/partners/partner_players_rules.h"

#include <array>
#include <memory>
#include <string>

class CCxTextButton;
class wxStaticText;

class CDlgBrenmarOCX : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 497, IDC_PLAYER_FIRST = 101, IDC_OPEN = 1711, IDC_CLOSE = 1712, IDC_TALK = 1866,
        IDC_STATUS = 1110,
    };
    // Dispatch numbers of the control.
    enum { kDispLogin = 25, kDispPlay = 3, kDispStopA = 4, kDispStopB = 2, kDispTalkStart = 7, kDispTalkStop = 8 };
    // Events that select the window of the control id they carry.
    enum { kEventSelectA = 2, kEventSelectB = 3 };
    enum { kWidth = 600, kHeight = 535, kMinWidth = 500, kMinHeight = 350 };
    static constexpr int kWindows = partner_players_rules::kBrenmarWindows;

    // The control file below the program folder.
    static std::wstring GetControlPath();

    explicit CDlgBrenmarOCX(wxWindow* parent);
    ~CDlgBrenmarOCX() override;

    // Plays the vehicle's channel (0-based, -1 all) by its SIM number.
    void PlayVehicleVideo(long vehicle, int channel);
    // Logs the window's control in and plays the channel; the control's
    // answer (0 success), -1 when the window has no control.
    int OpenVideo(int window, const std::wstring& sim, int channel);
    void StopVideo(int window);
    void StopAll();
    void SetSplit(int split);
    void SelectWindow(int window);

    int GetSplit() const { return m_split; }
    int GetSelected() const { return m_selected; }
    // Window 0 in split 1, else the selected one.
    int GetCurrentWindow() const { return m_split == 1 ? 0 : m_selected; }
    int GetTalkWindow() const { return m_talkWindow; }
    control_host::IHostedControl* GetPlayer(int window) const;
    const partner_players_rules::CBrenmarChannels& GetChannels() const { return m_channels; }

protected:
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void DrawExtra(wxDC& dc) override;
    void OnCancel() override;

private:
    void CreatePlayers();
    void PlaceAll();
    void EnableButtons(bool enable);
    void OnPlayerEvent(int event, const control_host::DispatchArgs& args);
    void OnOpenButton(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnTalkButton(wxCommandEvent& event);
    void EndTalk();

    std::array<std::unique_ptr<control_host::IHostedControl>, kWindows> m_players;
    CCxTextButton* m_open = nullptr;
    CCxTextButton* m_close = nullptr;
    CCxTextButton* m_talk = nullptr;
    wxStaticText* m_status = nullptr;
    partner_players_rules::CBrenmarChannels m_channels;
    int m_split = 4;
    int m_selected = 0;
    int m_talkWindow = -1;
};
