// The Brenmar player window.
#include "tarvenor/video/partners/dlg_brenmar_ocx.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/partners/partner_classes.h"

#include <wx/dc.h>
#include <wx/stattext.h>

namespace {

// Shows a vehicle's channels in a grid of hosted player controls and lets the operator reopen,
// close or talk through the current one. PlayVehicleVideo collects the vehicle's data, m_channels
// turns it into a step, and the dialog carries that step out with StopAll, SetSplit and OpenVideo.
// The buttons act later on the SIM and channel that m_channels remembers. m_split and m_selected
// drive layout, frames and the current window, while m_talkWindow holds the one window with an
// open talk, or -1.
constexpr int kBrenmarOpenText = 33104;
constexpr int kBrenmarCloseText = 33105;
constexpr int kBrenmarTalkText = 16015;
constexpr int kBrenmarTalkStopText = 16016;
const wchar_t kBrenmarTitle[] = L"Brenmar视频设备";

std::wstring BrenmarText(int id) { return CLanguage::GetInstance()->GetString(id); }

void BrenmarDebug(const std::wstring& text)
{
    platform::OutputDebugText((platform::WideToUtf8(text) + "\n").c_str());
}

} // namespace

std::wstring CDlgBrenmarOCX::GetControlPath() { return control_host::ProgramFilePath(partner_classes::kBrenmarFile); }

CDlgBrenmarOCX::CDlgBrenmarOCX(wxWindow* parent)
{
    SetResizable(true);
    Create(parent, wxSize(kWidth, kHeight), kTemplateId);
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    m_open = new CCxTextButton(this, IDC_OPEN, BrenmarText(kBrenmarOpenText));
    m_close = new CCxTextButton(this, IDC_CLOSE, BrenmarText(kBrenmarCloseText));
    m_talk = new CCxTextButton(this, IDC_TALK, BrenmarText(kBrenmarTalkText));
    for (CCxTextButton* button : {m_open, m_close, m_talk})
        button->SetButtonText(button->GetLabel());
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    Bind(wxEVT_BUTTON, &CDlgBrenmarOCX::OnOpenButton, this, IDC_OPEN);
    Bind(wxEVT_BUTTON, &CDlgBrenmarOCX::OnCloseButton, this, IDC_CLOSE);
    Bind(wxEVT_BUTTON, &CDlgBrenmarOCX::OnTalkButton, this, IDC_TALK);
    CreatePlayers();
    SetTitleText(kBrenmarTitle);
    SetSize(wxSize(kWidth, kHeight));
    CentreOnScreen();
    SetSplit(4);
    SelectWindow(0);
    PlaceAll();
}

CDlgBrenmarOCX::~CDlgBrenmarOCX()
{
    // The stop calls need live controls, so they come before the resets; from then on GetPlayer
    // gives null for every window.
    StopAll();
    for (auto& player : m_players)
        player.reset();
    EndTalk();
    DetachMessages();
}

void CDlgBrenmarOCX::CreatePlayers()
{
    const wxRect area = partner_players_rules::BrenmarVideoArea(GetClientSize());
    for (int window = 0; window < kWindows; ++window) {
        // A window that already has its control keeps it, so a second call fills only the gaps. A
        // failed creation leaves the slot null, which is why the other methods test a player
        // before using it.
        if (m_players[window])
            continue;
        // Window ids run on from IDC_PLAYER_FIRST, so window 3 gets 104; OnPlayerEvent relies on
        // this order to find the window again. The rectangle of the 16 split is provisional until
        // PlaceAll lays out the real split.
        m_players[window] = control_host::CreateControl(partner_classes::kBrenmarClass, this, IDC_PLAYER_FIRST + window,
                                                        partner_players_rules::BrenmarWindowRect(area, 16, window));
        if (m_players[window])
            m_players[window]->SetEventSink(
                [this](int event, const control_host::DispatchArgs& args) { OnPlayerEvent(event, args); });
    }
}

control_host::IHostedControl* CDlgBrenmarOCX::GetPlayer(int window) const
{
    return window >= 0 && window < kWindows ? m_players[window].get() : nullptr;
}

void CDlgBrenmarOCX::SetSplit(int split)
{
    // Everything is hidden first; PlaceAll then shows the windows that have a place in the new
    // split.
    for (auto& player : m_players)
        if (player)
            player->GetWindow()->Hide();
    m_split = split;
    // A selection outside the new grid falls back to the first window: with window 7 selected,
    // going from 9 to 4 windows selects 0.
    if (m_selected >= split)
        m_selected = 0;
    PlaceAll();
}

void CDlgBrenmarOCX::SelectWindow(int window)
{
    // The range check also takes care of events with a foreign or unreadable control id, which
    // arrive here as a number outside the windows.
    if (window < 0 || window >= kWindows)
        return;
    m_selected = window;
    Refresh();
}

void CDlgBrenmarOCX::PlaceAll()
{
    const wxSize client = GetClientSize();
    const wxRect area = partner_players_rules::BrenmarVideoArea(client);
    for (int window = 0; window < kWindows; ++window) {
        if (!m_players[window])
            continue;
        wxWindow* shown = m_players[window]->GetWindow();
        const wxRect rect = partner_players_rules::BrenmarWindowRect(area, m_split, window);
        // An empty rectangle means the window has no place in the current split, so its control is
        // hidden but kept for a larger split.
        if (rect.IsEmpty()) {
            shown->Hide();
            continue;
        }
        shown->SetSize(rect);
        shown->Show();
    }
    // A layout that runs before the constructor has made the buttons places the players alone;
    // m_open is tested on behalf of the whole row.
    if (m_open) {
        const partner_players_rules::BrenmarButtonRow row = partner_players_rules::BrenmarButtons(area);
        m_open->SetSize(row.open);
        m_close->SetSize(row.close);
        m_talk->SetSize(row.talk);
        m_status->SetSize(row.status);
    }
    Refresh();
}

void CDlgBrenmarOCX::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceAll();
}

void CDlgBrenmarOCX::DrawExtra(wxDC& dc)
{
    const wxRect area = partner_players_rules::BrenmarVideoArea(GetClientSize());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (int window = 0; window < m_split && window < kWindows; ++window) {
        wxRect frame = partner_players_rules::BrenmarWindowRect(area, m_split, window);
        if (frame.IsEmpty())
            continue;
        // The control covers its own rectangle, so the frame is drawn one pixel outside it to stay
        // visible; red marks the selected window.
        frame.Inflate(1);
        dc.SetPen(wxPen(window == m_selected ? *wxRED : *wxWHITE, 1));
        dc.DrawRectangle(frame);
    }
}

void CDlgBrenmarOCX::OnPlayerEvent(int event, const control_host::DispatchArgs& args)
{
    if ((event != kEventSelectA && event != kEventSelectB) || args.empty())
        return;
    // The first argument is the control id, so 105 selects window 4. An argument that is no number
    // becomes -1 and then -102, which SelectWindow ignores.
    SelectWindow(control_host::DispatchInt(args[0]) - IDC_PLAYER_FIRST);
}

void CDlgBrenmarOCX::EnableButtons(bool enable)
{
    m_open->Enable(enable);
    m_close->Enable(enable);
    m_talk->Enable(enable);
}

void CDlgBrenmarOCX::PlayVehicleVideo(long vehicle, int channel)
{
    partner_players_rules::BrenmarVehicle seen;
    seen.name = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    seen.sim = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_SIM);
    seen.channelCount = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
    seen.channelName = [vehicle](int c) { return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, c); };
    // Play decides from the vehicle, the wanted channel and the present split; the order below
    // matters, because old pictures must stop before the split changes and new ones open.
    const partner_players_rules::BrenmarStep step = m_channels.Play(seen, channel, m_split);
    if (step.stopAll)
        StopAll();
    // Without a SIM number the control has nothing to dial, so the buttons are disabled until a
    // vehicle with a number is played.
    if (step.emptySim) {
        m_status->SetLabel(L"SIM号为空,无法播放视频!");
        EnableButtons(false);
        return;
    }
    m_status->SetLabel(L"手机号:" + seen.sim);
    EnableButtons(true);
    if (step.retitle)
        SetTitleText(step.title);
    // A split of 0 in the step means that the present one stays.
    if (step.split && step.split != m_split)
        SetSplit(step.split);
    for (const auto& [window, opened] : step.opens)
        OpenVideo(window, seen.sim, opened);
}

int CDlgBrenmarOCX::OpenVideo(int window, const std::wstring& sim, int channel)
{
    control_host::IHostedControl* player = GetPlayer(window);
    if (!player)
        return -1;
    // The settings are read and the login sent on every opening, so a changed server or account
    // applies from the next video on. The port goes as text.
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    // The account goes to the control only.
    player->Invoke(kDispLogin, {settings->ReadIniStr(INI_ID_BRENMAROCX_SERVER_IP),
                                std::to_wstring(settings->ReadIniInt(INI_ID_BRENMAROCX_PORT)),
                                settings->ReadIniStr(INI_ID_BRENMAROCX_USER), settings->ReadIniStr(INI_ID_BRENMAROCX_PASSWORD),
                                int16_t{1}});
    // Channels count from 0 here and from 1 in the control, so channel 0 is sent as 1. An answer
    // that is no number turns into -1 and counts as a failure.
    return control_host::DispatchInt(player->Invoke(kDispPlay, {sim, static_cast<int16_t>(channel + 1)}));
}

void CDlgBrenmarOCX::StopVideo(int window)
{
    control_host::IHostedControl* player = GetPlayer(window);
    if (!player)
        return;
    player->Invoke(kDispStopA, {});
    player->Invoke(kDispStopB, {});
}

void CDlgBrenmarOCX::StopAll()
{
    for (int window = 0; window < kWindows; ++window)
        StopVideo(window);
}

void CDlgBrenmarOCX::OnOpenButton(wxCommandEvent&)
{
    const int window = GetCurrentWindow();
    if (!GetPlayer(window))
        return;
    // The window is stopped first so that the new video does not open on top of a running one.
    StopVideo(window);
    // A remembered channel below 0 stands for all channels; the window's own index is then used,
    // so window 2 opens channel 2, sent to the control as 3.
    const int channel = m_channels.Channel() < 0 ? window : m_channels.Channel();
    const int result = OpenVideo(window, m_channels.Sim(), channel);
    BrenmarDebug(wxString::Format(L"打开视频[%d] %s-%d", window, m_channels.Sim(), channel).ToStdWstring());
    ShowMsgTip(result == 0 ? L"打开视频成功" : L"打开视频失败", L"", kMsgTipNotice);
}

void CDlgBrenmarOCX::OnCloseButton(wxCommandEvent&)
{
    const int window = GetCurrentWindow();
    if (GetPlayer(window))
        StopVideo(window);
    const std::wstring text = wxString::Format(L"窗口%d 关闭视频", window + 1).ToStdWstring();
    ShowMsgTip(text, L"", kMsgTipNotice);
    BrenmarDebug(text);
}

void CDlgBrenmarOCX::OnTalkButton(wxCommandEvent&)
{
    if (m_channels.Sim().empty()) {
        ShowMsgTip(L"手机号为空!不能对讲!", L"", kMsgTipNotice);
        return;
    }
    const int window = GetCurrentWindow();
    control_host::IHostedControl* player = GetPlayer(window);
    if (!player)
        return;
    // The button is a toggle: while a talk is open, a press ends it, even if another window has
    // been selected since.
    if (m_talkWindow >= 0) {
        EndTalk();
        return;
    }
    const int result = control_host::DispatchInt(player->Invoke(kDispTalkStart, {m_channels.Sim()}));
    if (result != 0) {
        // A failed start is still followed by a stop call, and m_talkWindow stays at -1, so the
        // next press tries to start again.
        player->Invoke(kDispTalkStop, {});
        ShowMsgTip(wxString::Format(L"[%d]窗口%d IP对讲打开失败!", result, window + 1).ToStdWstring(), L"",
                   kMsgTipNotice);
        return;
    }
    m_talkWindow = window;
    m_talk->SetButtonText(BrenmarText(kBrenmarTalkStopText));
}

void CDlgBrenmarOCX::EndTalk()
{
    if (m_talkWindow < 0)
        return;
    // The stop goes to the window where the talk began, not to the current one, since the
    // selection may have moved meanwhile.
    if (control_host::IHostedControl* talking = GetPlayer(m_talkWindow))
        talking->Invoke(kDispTalkStop, {});
    m_talkWindow = -1;
    if (m_talk)
        m_talk->SetButtonText(BrenmarText(kBrenmarTalkText));
}

void CDlgBrenmarOCX::OnCancel()
{
    // Video and talk are ended here, while the controls still exist, before the base class handles
    // the closing.
    StopAll();
    EndTalk();
    CDlgPopupBase::OnCancel();
}
