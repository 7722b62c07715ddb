// The playback window's control bar.
#include "tarvenor/video/records/playback/dlg_rec_playback_control.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/sliders/bitmap_slider.h"
#include "controls/sliders/pro_slider_ctrl.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/records/playback/playback_layout.h"
#include "tarvenor/video/records/playback/slider_click.h"
#include "tarvenor/video/records/sessions/playback.h"
#include "tarvenor/video/recording/capture_record_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/dcbuffer.h>
#include <wx/utils.h>

namespace rec_playback_control_impl {

using namespace rec_playback;

// Runs the playback bar around m_rules, which holds the state. Clicks, slider notices, player
// reports and timer ticks go through these rules, and the bar carries their answers out on
// m_player, the timers and the child controls. A successful Play starts three timers that bring
// rate, position and received share from the player to the rules, the slider and the painted
// texts; StopPlay or an ending report of the player kills them. UpdateButtons then derives looks
// and layout from the new state. The controls must exist before it first runs.
constexpr int kEdition12 = 12;
constexpr int kEdition18 = 18;
const wxSize kPlainButtonSize(40, 28);
const wxSize kPlainSoundSize(28, 28);

// CreateControls makes the buttons in this order, which wxWidgets also takes as their Tab order.
const int kButtonIds[] = {kIdPlayPause, kIdStop, kIdKeyFrames, kIdCapture, kIdSound};

// A missing button counts as 0 by 0, so the layout code need not check each pointer.
Size SizeOf(const CCxButton* button)
{
    const wxSize size = button ? button->GetSize() : wxSize();
    return {size.x, size.y};
}

} // namespace rec_playback_control_impl

namespace pc = rec_playback_control_impl;

CDlgRecPlaybackControl::CDlgRecPlaybackControl(wxWindow* parent, wnd::TargetId gpsWindow)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      m_player(std::make_unique<CPlayback>())
{
    // OnPaint uses wxAutoBufferedPaintDC, which requires this style; the bar then paints its whole
    // ground itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Reports come back to this bar as messages and are handled in BindMessages, while the GPS
    // notices go to the window given by the caller.
    m_player->SetNotify(GetTargetId(), UM_PLAYBACK_MSG);
    m_player->SetGpsNotify(gpsWindow, UM_PLAYBACK_GPS);
    m_player->SetScale(100);
    // The order counts: OnSize and UpdateButtons use m_position and m_volume without a null check,
    // so both must exist before the handlers are bound and the first update runs.
    CreateControls();
    BindMessages();
    Bind(wxEVT_BUTTON, &CDlgRecPlaybackControl::OnButton, this);
    Bind(wxEVT_SIZE, &CDlgRecPlaybackControl::OnSize, this);
    Bind(wxEVT_PAINT, &CDlgRecPlaybackControl::OnPaint, this);
    UpdateButtons();
}

CDlgRecPlaybackControl::~CDlgRecPlaybackControl()
{
    // Detached before the player is stopped, because the message handlers use the rules, the
    // slider and the player that are about to go.
    DetachMessages();
    StopPlay();
}

void CDlgRecPlaybackControl::CreateControls()
{
    // The bar is the parent, so wxWidgets deletes the buttons with it; m_buttons only keeps
    // pointers for lookup by id.
    for (int id : pc::kButtonIds) {
        auto* button = new CCxButton(this, id);
        m_buttons[id] = button;
    }
    m_position = new CProSliderCtrl(this, rec_playback::kIdPosition, wxDefaultPosition, wxSize(200, 25));
    // Position and received share both run from 0 to 100. Slider values pass to and from the
    // player unconverted, so a changed range would also need a conversion in OnTimerTick and
    // OnSliderNotice.
    m_position->SetRange(0, 100);
    m_position->SetProgressRange(0, 100);
    // Called while m_volume is still null, so ApplyUiColours must not touch the volume slider.
    ApplyUiColours();

    m_volume = new CBitmapSlider(this, rec_playback::kIdVolume, wxDefaultPosition, wxSize(80, 20));
    const bool plainSub = cellenv::Edition(pc::kEdition18, 0);
    m_volume->SetBitmapChannel(SkinImagePath(plainSub ? "451.bmp" : "345.bmp"));
    m_volume->SetBitmapThumb(SkinImagePath(plainSub ? "135.bmp" : "346.bmp"));
    m_volume->SetRange(0, 100);
    m_volume->SetPos(30);
    m_volume->SetPageSize(10);
    // Goes back to the starting size if the slider has ended up narrower than 20 pixels.
    if (m_volume->GetSize().x < 20)
        m_volume->SetSize(wxSize(80, 20));
}

void CDlgRecPlaybackControl::BindMessages()
{
    OnMessage(UM_PLAYBACK_MSG, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        const int code = static_cast<int>(wParam);
        // The rules change state first and the steps below follow it. Code 1025, for instance,
        // kills all timers, stops the player and puts slider and progress back to 0.
        const rec_playback::Effects effects = m_rules.Report(code);
        if (effects.killAllTimers)
            KillAllTimers();
        if (effects.killRateAndReceivedTimers) {
            KillTimer(rec_playback::kTimerRate);
            KillTimer(rec_playback::kTimerReceived);
        }
        if (effects.stopPlayer)
            m_player->Stop();
        m_position->SetPos(m_rules.SliderPos());
        m_position->SetProgressPos(m_rules.Progress());
        UpdateButtons();
        RefreshTexts();
        return LRESULT(0);
    });
    OnMessage(trackbar::WM_HSCROLL, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        // As in the Windows message of this name, the low 16 bits of wParam hold the trackbar
        // code.
        OnSliderNotice(static_cast<uint32_t>(wParam & 0xFFFFu));
        return LRESULT(0);
    });
    // Serves both the moving and the moved message, so the volume follows the thumb during a drag.
    // Moves made while paused or stopped do not reach the player.
    auto volume = [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        if (static_cast<int>(wParam) == rec_playback::kIdVolume && m_rules.CanSetVolume())
            m_player->SetVolume(static_cast<int>(lParam));
        return LRESULT(0);
    };
    OnMessage(UM_BITMAPSLIDER_MOVING, volume);
    OnMessage(UM_BITMAPSLIDER_MOVED, volume);
}

void CDlgRecPlaybackControl::ApplyUiColours()
{
    const CUIManager* ui = CStaticObject<CUIManager>::GetInstance();
    // The slider's ground and its channel share colour 9, so only thumb and progress stand out
    // from it.
    m_position->SetBkColor(ui->GetUIColorEx(9));
    m_position->SetThumbColor(ui->GetUIColorEx(10));
    m_position->SetProgressColor(ui->GetUIColorEx(11));
    m_position->SetChannelColor(ui->GetUIColorEx(9));
    m_position->Refresh();
    Refresh();
}

// Gives null for an id that is not in the map; ApplyLook and Relayout rely on that instead of
// failing.
CCxButton* CDlgRecPlaybackControl::GetButton(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Asks the player first and changes the rules only by its answer, so the state is playing only
// after an accepted play. A null file is the replay path from OnPlayPause.
bool CDlgRecPlaybackControl::Play(const _tagGPSFile* file, int channel, int startMs, int rangeMs,
                                  AVDEC_RenderTarget* target)
{
    // The map track starts anew with every play.
    CPlaybackTrack::GetInstance().DeleteTrack();
    // Only a real file sets the range; a replay reuses the one kept here. The start offset is not
    // kept, so a replay begins at 0.
    if (file)
        m_rangeMs = rangeMs;
    // Any result other than 0 is a refusal. The key-frames flag goes along here, so a choice made
    // while stopped takes effect now.
    if (m_player->Play(file, channel, startMs, m_rangeMs, m_rules.KeyFramesOnly() ? 1 : 0, target) != 0) {
        m_rules.PlayRefused();
        UpdateButtons();
        return false;
    }
    m_rules.PlayStarted(file);
    m_position->SetPos(0);
    m_position->SetProgressPos(0);
    // The sound flag outlives a stop, so a new play has to apply it to the player again.
    if (m_rules.SoundOn())
        m_player->PlaySound(1);
    // Started only after the player has accepted, since the ticks query it for rate, position and
    // percent.
    StartTimers();
    UpdateButtons();
    RefreshTexts();
    return true;
}

void CDlgRecPlaybackControl::StopPlay()
{
    // The rules answer false when already stopped, so repeated calls, such as a stop click
    // followed by the destructor, do nothing the second time.
    if (!m_rules.Stop())
        return;
    // Timers go first so that no tick queries a player that is stopped or closed.
    KillAllTimers();
    m_player->Stop();
    m_player->Close();
    if (m_position)
        UpdateButtons();
}

void CDlgRecPlaybackControl::OnPlayPause()
{
    // PressPlayPause has already switched the state when it returns; the cases only make the
    // player follow.
    switch (m_rules.PressPlayPause()) {
    case rec_playback::CPlaybackControlRules::PlayButton::kPause:
        m_player->Pause(1);
        break;
    case rec_playback::CPlaybackControlRules::PlayButton::kResume:
        m_player->Pause(0);
        break;
    case rec_playback::CPlaybackControlRules::PlayButton::kReplay:
        Play(nullptr, 0, 0, m_rangeMs, nullptr);
        // Play has updated the buttons itself, whether it was accepted or refused.
        return;
    }
    UpdateButtons();
}

void CDlgRecPlaybackControl::OnStopButton() { StopPlay(); }

void CDlgRecPlaybackControl::OnKeyFrames()
{
    // Works in every state: the flag is kept in the rules and the next Play passes it on again.
    m_player->SetIFrame(m_rules.ToggleKeyFrames() ? 1 : 0);
    UpdateButtons();
}

void CDlgRecPlaybackControl::OnSound()
{
    // While stopped the answer is empty: the flag stays as it was and the player is not called.
    if (const std::optional<bool> on = m_rules.ToggleSound())
        m_player->PlaySound(*on ? 1 : 0);
    UpdateButtons();
}

void CDlgRecPlaybackControl::OnCapture()
{
    if (!m_rules.CanCapture())
        return;
    // The picture takes a detour through a temporary file: the player writes it, the record list
    // takes it under the vehicle's id and channel, and it is then removed.
    const std::wstring temp = CStaticObject<CMgrConfig>::GetInstance()->GetTempFileNameW(L"Pelquinbmp");
    if (temp.empty())
        return;
    const std::string path = platform::WideToUtf8(temp);
    std::error_code error;
    // A result of 0 alone is not enough; the file must also be on disk. The error code form of
    // exists reports failure without throwing.
    if (m_player->CaptureBMP(path.c_str()) == 0 && std::filesystem::exists(path, error)) {
        wchar_t device[64] = {};
        int channel = 0;
        m_player->GetDeviceAndChannel(device, 64, &channel);
        const std::string number = platform::WideToUtf8(device);
        // The device number is looked up among the vehicles. If none is found, the picture is
        // dropped without a record.
        CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVehicleFromDev(number.c_str()));
        if (vehicle)
            CCaptureRecordList::GetInstance()->SaveCellCapture(vehicle->GetID(), channel, temp);
    }
    // Reached after success and failure alike, so no temporary file stays behind; a file that was
    // never written only sets the ignored error code.
    std::filesystem::remove(path, error);
}

void CDlgRecPlaybackControl::AdjustPlayerWindow()
{
    // The player's drawing target repaints its last picture at the new size.
    if (m_player->IsOpen())
        m_player->AdjustedWndRect();
    Refresh(false);
}

void CDlgRecPlaybackControl::StartTimers()
{
    SetTimer(rec_playback::kTimerRate, rec_playback::kTimerPeriodMs);
    SetTimer(rec_playback::kTimerPosition, rec_playback::kTimerPeriodMs);
    SetTimer(rec_playback::kTimerReceived, rec_playback::kTimerPeriodMs);
}

void CDlgRecPlaybackControl::KillAllTimers()
{
    KillTimer(rec_playback::kTimerRate);
    KillTimer(rec_playback::kTimerPosition);
    KillTimer(rec_playback::kTimerReceived);
}

void CDlgRecPlaybackControl::OnTimerTick(uint32_t id)
{
    // The user may have moved the thumb since the last tick. PositionTick compares against the
    // stored position, so it must first match what the slider shows.
    m_rules.SetSliderPos(m_position->GetPos());
    switch (id) {
    case rec_playback::kTimerRate: {
        int rate = 0;
        m_player->GetFlowRate(&rate);
        m_rules.RateTick(rate);
        break;
    }
    case rec_playback::kTimerPosition: {
        int position = 0;
        std::wstring text;
        // A result of 0 means the player has a position. Otherwise the rules get an empty value
        // and keep the old time text and slider.
        const bool has = m_player->GetPlayTime(&position, &text) == 0;
        if (m_rules.PositionTick(has ? std::optional<int>(position) : std::nullopt, text))
            m_position->SetPos(m_rules.SliderPos());
        break;
    }
    case rec_playback::kTimerReceived: {
        int percent = 0;
        const bool has = m_player->GetDownloadPercent(&percent) == 0;
        // Without a percentage the last known progress stays on the slider.
        m_rules.ReceivedTick(has ? std::optional<int>(percent) : std::nullopt);
        m_position->SetProgressPos(m_rules.Progress());
        break;
    }
    default:
        break;
    }
    RefreshTexts();
}

void CDlgRecPlaybackControl::OnSliderNotice(uint32_t code)
{
    // Page notices come from the keys as well as from clicks in the channel. The key state tells
    // them apart, so that only a click sends the thumb to the cursor.
    const bool pageKey = wxGetKeyState(WXK_PAGEUP) || wxGetKeyState(WXK_PAGEDOWN);
    switch (m_rules.SliderNotice(code, pageKey)) {
    case rec_playback::SliderAction::kNone:
        break;
    case rec_playback::SliderAction::kThumbUnderCursor: {
        const wxPoint cursor = m_position->ScreenToClient(wxGetMousePosition());
        const wxRect channel = m_position->GetChannelRect();
        // Turns the cursor's place in the channel into a slider value, taking the thumb's width
        // into account. An empty result leaves the thumb where it is.
        const std::optional<int> pos = rec_playback::SliderClickPosition(
            {cursor.x, channel.x, channel.width, m_position->GetThumbRect().width, m_position->GetRangeMax()});
        if (pos)
            m_position->SetPos(*pos);
        break;
    }
    case rec_playback::SliderAction::kSeek:
        // Seeking waits for the end of the slider move, so a drag causes one seek and not one per
        // step.
        m_player->SetPos(m_position->GetPos());
        // The track restarts from the new position.
        CPlaybackTrack::GetInstance().DeleteTrack();
        break;
    }
    // SetPos above may have moved the thumb, so the rules take over the position now shown.
    m_rules.SetSliderPos(m_position->GetPos());
}

void CDlgRecPlaybackControl::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case rec_playback::kIdPlayPause:
        OnPlayPause();
        break;
    case rec_playback::kIdStop:
        OnStopButton();
        break;
    case rec_playback::kIdKeyFrames:
        OnKeyFrames();
        break;
    case rec_playback::kIdCapture:
        OnCapture();
        break;
    case rec_playback::kIdSound:
        OnSound();
        break;
    default:
        event.Skip();
        break;
    }
}

// Brings one button in line with its look; an id without a button is passed over.
void CDlgRecPlaybackControl::ApplyLook(int id, const rec_playback::ButtonLook& look)
{
    CCxButton* button = GetButton(id);
    if (!button)
        return;
    const wxPoint position = button->GetPosition();
    button->SetImages(SkinImagePath(look.image), SkinImagePath(look.imageOver));
    const wxString text = cellenv::Text(look.textId);
    const bool pictured = button->GetSize().x > 0 && button->GetSize().y > 0;
    if (!pictured) {
        // Without the theme's picture the plain face is as wide as its caption.
        wxSize plain = id == rec_playback::kIdSound ? pc::kPlainSoundSize : pc::kPlainButtonSize;
        // The 12 pixels are room around the caption: a 50 pixel caption gives a width of 62, while
        // a 20 pixel one needs 32 and keeps the minimum of 40.
        plain.x = std::max(plain.x, button->GetTextExtent(text).x + 12);
        button->SetSize(wxRect(position, plain));
    }
    // The theme's pictures carry an icon: their text is the label and tip,
    // not drawn over the icon.
    button->SetButtonText(pictured ? wxString() : text);
    button->SetLabel(text);
    button->SetToolTip(text);
    button->SetSelected(look.pressed ? 1 : 0);
    button->Enable(look.enabled);
    button->Refresh(false);
}

// Run after each state change. It reads the rules and never alters them, so an extra call does no
// harm.
void CDlgRecPlaybackControl::UpdateButtons()
{
    const bool small = cellenv::Edition(pc::kEdition12);
    ApplyLook(rec_playback::kIdPlayPause, m_rules.PlayPauseLook());
    ApplyLook(rec_playback::kIdStop, m_rules.StopLook());
    ApplyLook(rec_playback::kIdKeyFrames, m_rules.KeyFramesLook(small));
    ApplyLook(rec_playback::kIdCapture, m_rules.CaptureLook(small));
    ApplyLook(rec_playback::kIdSound, m_rules.SoundLook());
    m_position->Enable(m_rules.SliderEnabled());
    // Comes last because ApplyLook can change button sizes, and the layout is built from those
    // sizes.
    Relayout();
}

void CDlgRecPlaybackControl::Relayout()
{
    if (GetClientSize().x <= 0 || GetClientSize().y <= 0)
        return;  // not laid out yet
    rec_playback::BarButtons buttons;
    buttons.playPause = pc::SizeOf(GetButton(rec_playback::kIdPlayPause));
    buttons.stop = pc::SizeOf(GetButton(rec_playback::kIdStop));
    buttons.keyFrames = pc::SizeOf(GetButton(rec_playback::kIdKeyFrames));
    buttons.capture = pc::SizeOf(GetButton(rec_playback::kIdCapture));
    buttons.sound = pc::SizeOf(GetButton(rec_playback::kIdSound));
    buttons.volume = {m_volume->GetSize().x, m_volume->GetSize().y};
    // OnPaint computes the text boxes with its own LayoutBar call. Keep the width and the last
    // argument the same in both, or texts and controls drift apart.
    const rec_playback::BarLayout bar = rec_playback::LayoutBar(GetClientSize().x, buttons, cellenv::Edition(pc::kEdition18) ? 29 : 30);
    auto place = [](wxWindow* window, const rec_playback::Box& box) {
        if (window)
            window->SetSize(box.x, box.y, box.width, box.height);
    };
    place(m_position, bar.slider);
    place(GetButton(rec_playback::kIdPlayPause), bar.playPause);
    place(GetButton(rec_playback::kIdStop), bar.stop);
    place(GetButton(rec_playback::kIdKeyFrames), bar.keyFrames);
    place(GetButton(rec_playback::kIdCapture), bar.capture);
    place(GetButton(rec_playback::kIdSound), bar.sound);
    place(m_volume, bar.volume);
    // The texts are painted, not child windows, so they move to their new boxes only with a
    // repaint.
    Refresh(false);
}

// OnPaint reads the texts from the rules each time, so asking for a repaint is enough to show new
// ones.
void CDlgRecPlaybackControl::RefreshTexts() { Refresh(false); }

void CDlgRecPlaybackControl::OnSize(wxSizeEvent& event)
{
    Relayout();
    // Lets the default size handling of the base class run as well.
    event.Skip();
}

void CDlgRecPlaybackControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    CStaticObject<CUIManager>::GetInstance()->DrawDlgRecPlaybackControlBK(dc, this);
    // This edition shows the ground only, without begin, end, time and rate texts.
    if (cellenv::Edition(pc::kEdition12))
        return;
    rec_playback::BarButtons buttons;
    buttons.capture = pc::SizeOf(GetButton(rec_playback::kIdCapture));
    buttons.playPause = pc::SizeOf(GetButton(rec_playback::kIdPlayPause));
    buttons.stop = pc::SizeOf(GetButton(rec_playback::kIdStop));
    buttons.keyFrames = pc::SizeOf(GetButton(rec_playback::kIdKeyFrames));
    const rec_playback::BarLayout bar = rec_playback::LayoutBar(size.x, buttons, cellenv::Edition(pc::kEdition18) ? 29 : 30);
    dc.SetTextForeground(cellenv::Edition(pc::kEdition18) ? *wxWHITE : *wxBLACK);
    dc.SetFont(GetFont().Smaller());
    auto draw = [&dc](const std::wstring& text, const rec_playback::Box& box) {
        dc.DrawLabel(text, wxRect(box.x, box.y, box.width, box.height), wxALIGN_CENTER_VERTICAL | wxALIGN_LEFT);
    };
    draw(m_rules.BeginText(), bar.beginText);
    draw(m_rules.EndText(), bar.endText);
    draw(m_rules.TimeText(), bar.timeText);
    draw(m_rules.RateText(), bar.rateText);
}
