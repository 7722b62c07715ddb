// The voice page of the camera pane.
#include "tarvenor/video/voice/page/dlg_voip.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/layout/winpos_apply.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/global_font.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/local_clock.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/panes/event_rows.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "tarvenor/video/voice/sessions/voice_broadcast.h"
#include "tarvenor/video/voice/sessions/voice_call_service.h"
#include "tarvenor/video/voice/sessions/voice_messages.h"
#include "tarvenor/video/voice/sessions/voice_monitor.h"
#include "tarvenor/video/voice/sessions/voice_talkback.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/utils.h>

using namespace voip_rules;

namespace voip_page {

// This table, the captions and the places below share one index, the Mode value: talkback,
// monitor, broadcast. A change of order must be made in all of them and in Mode.
constexpr int kModeIds[3] = {CDlgVoIP::IDC_TALKBACK, CDlgVoIP::IDC_MONITOR, CDlgVoIP::IDC_BROADCAST};
constexpr int kModeCaptions[3] = {kTextTalkbackCaption, kTextMonitorCaption, kTextBroadcastCaption};
// Radios are drawn without their own text: the box only.
const wxSize kRadioSize(17, 17);
const wxPoint kRadioPlaces[3] = {{12, 12}, {82, 12}, {152, 12}};
const wxSize kButtonFallbackSize(80, 24);
constexpr int kLineHeight = 16;

wxString Text(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

bool Edition(int bit) { return work_area_state::Edition(bit); }

int Setting(int id) { return work_area_state::Settings().ReadIniInt(id); }

// The vehicle name that owns a device; empty when none.
std::wstring VehicleNameOfDevice(int32_t deviceId, long* vehicleOut = nullptr)
{
    // Zero means no vehicle owns the device. Passing it out through vehicleOut lets a caller tell
    // that apart from a vehicle whose name is empty.
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    if (vehicleOut)
        *vehicleOut = vehicle;
    return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring();
}

} // namespace voip_page

using namespace voip_page;

CDlgVoIP::Environment CDlgVoIP::DefaultEnvironment()
{
    // Only the hooks that need nothing but global services are filled here. The preview sound,
    // mute and volume hooks are not set, which is why the page tests a hook before it calls it.
    Environment env;
    env.chooser = [](bool several, bool withChannel, ChooserResult& result) {
        CDlgDevList chooser(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        chooser.SetCheckMode(several);
        chooser.SetWithChannels(withChannel);
        // A cancelled chooser leaves result untouched, so callers must look at it only after true.
        if (RunModal(chooser) != IDOK)
            return false;
        result.id = chooser.GetResultId();
        result.channel = chooser.GetResultChannel();
        // The checked set belongs to the dialog, which is destroyed when this lambda returns, so
        // the ids are copied out.
        result.vehicles.assign(chooser.GetCheckedSet().begin(), chooser.GetCheckedSet().end());
        return true;
    };
    env.message = [](int textId, bool question) {
        // Only the answer 1 counts as yes; for a plain notice the callers ignore the result.
        return ShowMsgTipById(textId, L"", question ? kMsgTipQuestion : kMsgTipNotice) == 1;
    };
    env.popupTip = [](const std::wstring& text, const std::wstring& title) {
        if (IAppServices* services = GetAppServices())
            services->ShowPopupTip(text, title, false, 5);
    };
    env.eventRows = []() -> IEventRows* { return CurrentEventPane(); };
    env.showPushToTalk = [](int32_t deviceId) {
        if (IAppServices* services = GetAppServices())
            services->RequestAreaWindow("ShowHalvikTalkBackDlg", {static_cast<long>(deviceId)});
    };
    env.requestCallService = [](const std::wstring& idno, const std::wstring& phone) {
        CVoiceTalkBackZurv::GetInstance()->RequestCall(idno, phone, true);
    };
    return env;
}

CDlgVoIP::CDlgVoIP(wxWindow* parent, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxSize(240, 160), wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_env(std::move(environment))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_background = CreateImage(1);
    if (m_background)
        m_background->LoadFromFile(SkinImagePath("pane_voip.png"));
    // The radios are native controls with a solid ground, so their colour is chosen to suit the
    // edition and style in use.
    const RadioBrush brush = RadioBrushFor(Edition(18), CStaticObject<CVersionsMgr>::GetInstance()->GetSubVersionValue() == 0,
                                           Setting(INI_ID_UI_STYLE));
    const Rgb colour = RadioBrushColour(brush);
    // wxRB_GROUP on the first radio alone puts all three in one group, so checking one clears the
    // others.
    for (int mode = 0; mode < 3; ++mode) {
        // The page draws the captions itself.
        m_radios[mode] = new wxRadioButton(this, kModeIds[mode], wxEmptyString, kRadioPlaces[mode], kRadioSize,
                                           mode == 0 ? wxRB_GROUP : 0);
        m_radios[mode]->SetBackgroundColour(wxColour(colour.r, colour.g, colour.b));
        m_radios[mode]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ReadModeFromControls(); });
    }
    // SetValue raises no radio event, so ReadModeFromControls does not run from here.
    m_radios[kTalkback]->SetValue(true);
    m_status = new wxStaticText(this, IDC_STATUS, wxEmptyString, wxDefaultPosition, wxSize(-1, kLineHeight),
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_target = new wxStaticText(this, IDC_TARGET, wxEmptyString, wxDefaultPosition, wxSize(-1, kLineHeight),
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // Both lines lie on the dark ground under the white captions.
    m_status->SetForegroundColour(*wxWHITE);
    m_target->SetForegroundColour(*wxWHITE);
    m_button = new CCxTextButton(this, IDC_BUTTON);
    m_button->SetButtonText(Text(kTextStart));
    if (Edition(18)) {
        m_button->SetImages(SkinImagePath("quib_btn_bk.jpg"), SkinImagePath("quib_btn_bk_over.jpg"),
                            SkinImagePath("quib_btn_bk_unenable.jpg"));
        m_button->SetTextColor(MakeColorRef(255, 255, 255));
        m_button->SetHoverTextColor(MakeColorRef(255, 255, 255));
    } else {
        m_button->SetImages();
    }
    // A button that got no usable width from its images receives the fallback size, since
    // PlaceControls works from the button's present size.
    if (m_button->GetSize().x < 4)
        m_button->SetSize(kButtonFallbackSize);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButton(); }, IDC_BUTTON);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        PaintTo(dc);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceControls();
        Refresh();
        event.Skip();
    });

    OnMessage(UM_VOICE_MONITOR, [this](WPARAM code, LPARAM, wnd::MessagePayload&) {
        SetStatus(MonitorStatusText(static_cast<int>(code)));
        return LRESULT(0);
    });
    OnMessage(UM_VOICE_TALKBACK, [this](WPARAM code, LPARAM, wnd::MessagePayload&) {
        // A notification handled after the session has stopped is dropped, so it cannot write a
        // status over an idle page.
        if (CVoiceTalkback::GetInstance()->IsRunning())
            OnTalkbackMessage(static_cast<int>(code));
        return LRESULT(0);
    });
    OnMessage(UM_VOICE_BROADCAST, [this](WPARAM code, LPARAM, wnd::MessagePayload&) {
        if (CVoiceBroadcast::GetInstance()->IsRunning())
            SetStatus(BroadcastStatusText(static_cast<int>(code)));
        return LRESULT(0);
    });
    // Comes from CVideoDataRecv::Detach when the last consumer of the voice channel leaves.
    // EndCall does nothing without an active call, so a late message does no harm.
    OnMessage(UM_VOICE_CHANNEL_CLOSED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        EndCall();
        return LRESULT(0);
    });
    // These services outlive a single call and hold this page's target id, so ReleaseSessions has
    // to undo the registrations. The monitor gets its target in StartMonitor instead.
    CVideoDataRecv::GetInstance()->SetVoiceCallTarget(GetTargetId(), UM_VOICE_CHANNEL_CLOSED);
    CVoiceTalkback::GetInstance()->SetNotify(GetTargetId(), UM_VOICE_TALKBACK);
    CVoiceBroadcast::GetInstance()->SetNotify(GetTargetId(), UM_VOICE_BROADCAST);
    PlaceControls();
}

CDlgVoIP::~CDlgVoIP() { ReleaseSessions(); }

// Runs from the destructor. The voice target goes first, so a stream that closes during the stops
// below posts nothing to this page; each session is stopped before its instance is released.
void CDlgVoIP::ReleaseSessions()
{
    CVideoDataRecv::GetInstance()->SetVoiceCallTarget(wnd::kNoTarget, 0);
    CVoiceTalkback::GetInstance()->Stop();
    CVoiceTalkback::ReleaseInstance();
    CVoiceMonitor::GetInstance()->Stop();
    CVoiceMonitor::ReleaseInstance();
    CVoiceBroadcast::GetInstance()->Stop();
    // The broadcast outlives the page: its messages must find no target.
    CVoiceBroadcast::GetInstance()->SetNotify(wnd::kNoTarget, 0);
}

// ------------------------------------------------------------------ mode

void CDlgVoIP::ApplyLayout()
{
    CLayoutMgr& layout = work_area_state::Layout();
    Shown shown;
    shown.talkback = layout.IsShowTalkback() != 0;
    shown.monitor = layout.IsShowAudioMonitor() != 0;
    shown.broadcast = layout.IsShowBroadcast() != 0;
    m_radios[kTalkback]->Show(shown.talkback);
    m_radios[kMonitor]->Show(shown.monitor);
    m_radios[kBroadcast]->Show(shown.broadcast);
    // StartingMode weighs the current mode against the radios now shown, and SetMode then brings
    // field and radio back in line.
    SetMode(StartingMode(shown, m_mode));
    Refresh();
}

// Field and radio are set together because SetValue raises no event, and StartSelected later reads
// the mode back from the radios.
void CDlgVoIP::SetMode(Mode mode)
{
    m_mode = mode;
    m_radios[mode]->SetValue(true);
}

void CDlgVoIP::ReadModeFromControls()
{
    // If no radio is checked the mode stays as it was. The read is also what replaces the mode
    // MonitorFromCell set behind the radios' back.
    for (int mode = 0; mode < 3; ++mode)
        if (m_radios[mode]->GetValue())
            m_mode = static_cast<Mode>(mode);
}

// ------------------------------------------------------------------ calls

void CDlgVoIP::StartCall(int32_t device, int kind, int channel)
{
    // Must come before the fields change: EndCall picks the session to stop by the old m_mode.
    // Kind 2 then selects talkback and kind 3 monitoring with its channel; another kind keeps the
    // mode already selected.
    EndCall();
    m_fromCell = false;
    if (kind == 2) {
        SetMode(kTalkback);
    } else if (kind == 3) {
        SetMode(kMonitor);
        m_channel = channel;
    }
    m_deviceId = device;
    UpdateTargetText();
    AfterStart(StartSelected());
}

void CDlgVoIP::MonitorFromCell(int32_t device, int kind, int channel)
{
    // Without a hook, or with preview sound off, the request is ignored and a running call goes
    // on.
    if (!m_env.previewSoundOn || !m_env.previewSoundOn())
        return;
    // The running call ends even when the kind is not 3 and nothing follows it.
    EndCall();
    if (kind != 3)
        return;
    m_mode = kMonitor;
    m_deviceId = device;
    m_channel = channel;
    // From here SetStatusText drops every text, so the status line does not show this call's
    // progress.
    m_fromCell = true;
    // The radios and the caption stay as they are.
    if (StartMonitor()) {
        // This path bypasses StartSelected and AfterStart, so it starts the limit timer and sets
        // the call flag itself, and leaves button and radios in their idle look.
        m_startTick = platform::GetTickCount();
        SetTimer(kTimerLimit, kTimerLimitMs);
        m_inCall = true;
    }
}

void CDlgVoIP::EndCall()
{
    if (!m_inCall)
        return;
    // The mode is the only record of which service carries the call, so m_mode must not change
    // before this point.
    switch (m_mode) {
    case kTalkback:
        CVoiceTalkback::GetInstance()->Stop();
        break;
    case kMonitor:
        CVoiceMonitor::GetInstance()->Stop();
        break;
    case kBroadcast:
        CVoiceBroadcast::GetInstance()->Stop();
        break;
    }
    KillTimer(kTimerLimit);
    m_inCall = false;
    SetInCallLook(false);
    // Clears the line, except for a call from a cell, whose texts SetStatusText ignores.
    SetStatusText(wxString());
}

// Returns 1 when the caller may go on, because no call is active or the user agreed to end it, and
// 0 when the user declined or no message hook is there to ask.
int CDlgVoIP::ConfirmEnd()
{
    if (!m_inCall)
        return 1;
    if (!m_env.message || !m_env.message(kTextConfirmEnd, true))
        return 0;
    OnButton();
    return 1;
}

void CDlgVoIP::OnButton()
{
    // Both facts are taken before EndCall, which resets them. A call started on the page gives
    // true and false; one from a cell gives true and true, since its caption was never switched to
    // stop.
    const bool wasInCall = m_inCall;
    const bool captionWasStart = m_button->GetButtonText() == Text(kTextStart);
    if (wasInCall) {
        EndCall();
        // Cleared only after EndCall, so that ending a cell's call stays silent while texts of the
        // next call show again.
        m_fromCell = false;
    }
    ReadModeFromControls();
    switch (ActionOnPress(wasInCall, captionWasStart, m_mode, Edition(5))) {
    case PressAction::EndOnly:
        return;
    case PressAction::RequestService:
        RequestService();
        return;
    case PressAction::ChooseVehicles:
        // Cancelling drops the earlier targets too, and the label is rewritten to match.
        if (!ChooseVehicles()) {
            if (!m_targets.empty()) {
                m_targets.clear();
                UpdateTargetText();
            }
            return;
        }
        UpdateTargetText();
        // The chooser can be confirmed with nothing checked; an empty list is shown but not
        // started.
        if (m_targets.empty())
            return;
        AfterStart(StartSelected());
        return;
    case PressAction::ChooseDevice:
        // False covers both a cancelled chooser and a device that could not be found; either way
        // the earlier device is forgotten.
        if (!ChooseOne()) {
            if (m_deviceId != kNoDevice) {
                m_deviceId = kNoDevice;
                UpdateTargetText();
            }
            return;
        }
        UpdateTargetText();
        AfterStart(StartSelected());
        return;
    }
}

// Takes the result of StartSelected. A failed start leaves the flag and the controls in their idle
// state.
void CDlgVoIP::AfterStart(bool started)
{
    if (!started)
        return;
    m_inCall = true;
    SetInCallLook(true);
}

void CDlgVoIP::SetInCallLook(bool inCall)
{
    // The radios are locked during the call because EndCall relies on m_mode still naming the
    // service that was started.
    for (wxRadioButton* radio : m_radios)
        radio->Enable(!inCall);
    m_button->SetButtonText(Text(inCall ? kTextStop : kTextStart));
    m_button->Refresh();
}

bool CDlgVoIP::ChooseOne()
{
    ChooserResult result;
    // A channel can be picked only in monitor mode; talkback addresses the device as a whole.
    if (!m_env.chooser || !m_env.chooser(false, m_mode == kMonitor, result))
        return false;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(result.id);
    int32_t channelDevice = 0;
    int32_t talkDevice = 0;
    if (vehicle) {
        // A negative channel skips the lookup. The candidates stay 0 when nothing is found, and
        // ChosenDeviceId decides between them and the chosen id itself.
        if (result.channel >= 0)
            if (const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_CHN, result.channel))
                channelDevice = COMMONDEV_GetDevInt(device, DEV_INT_ID);
        if (const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0))
            talkDevice = COMMONDEV_GetDevInt(device, DEV_INT_ID);
    }
    const int32_t deviceId = ChosenDeviceId(vehicle != 0, channelDevice, talkDevice, result.id);
    // The members are written only after this check, so a failed choice leaves the previous device
    // and channel for OnButton to handle.
    if (!COMMONMGRDEV_FindDvsDeviceByID(deviceId)) {
        if (m_env.message)
            m_env.message(kTextNoDevice, false);
        return false;
    }
    m_deviceId = deviceId;
    m_channel = ChosenChannel(result.channel);
    return true;
}

// True means the chooser was confirmed, not that a vehicle was checked, so the caller tests
// m_targets itself.
bool CDlgVoIP::ChooseVehicles()
{
    ChooserResult result;
    if (!m_env.chooser || !m_env.chooser(true, false, result))
        return false;
    m_targets.insert(m_targets.end(), result.vehicles.begin(), result.vehicles.end());
    return true;
}

// Hands the call over to a service: no device is stored, no timer starts and the page does not
// enter the call state.
void CDlgVoIP::RequestService()
{
    ChooserResult result;
    if (!m_env.chooser || !m_env.chooser(false, false, result))
        return;
    // The chosen id is tried as a vehicle first. If that fails it is taken as a device, and the
    // owner is then looked up from the device to find the phone.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(result.id);
    long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0) : COMMONMGRDEV_FindDvsDeviceByID(result.id);
    if (!device)
        return;
    const long owner = vehicle ? vehicle : COMMONMGRVEHI_FindVechicleFromDevID(COMMONDEV_GetDevInt(device, DEV_INT_ID));
    const std::wstring phone = owner ? COMMONVEHICLE_GetDevStr(owner, VEHI_STR_TEXT_G) : std::wstring();
    if (m_env.requestCallService)
        m_env.requestCallService(COMMONDEV_GetDevStr(device, DEV_STR_IDNO), phone);
}

bool CDlgVoIP::StartSelected()
{
    ReadModeFromControls();
    bool started = false;
    switch (m_mode) {
    case kTalkback:
        started = StartTalkback();
        break;
    case kMonitor:
        // Monitoring silences the preview only when the fifth-channel setting is 0; talkback does
        // so regardless of that setting.
        if (Setting(INI_ID_IS_CHANNEL5_MONITOR) == 0 && m_env.previewSoundOn && m_env.previewSoundOn() &&
            m_env.previewSoundOff)
            m_env.previewSoundOff();
        started = StartMonitor();
        break;
    case kBroadcast:
        started = StartBroadcast();
        break;
    }
    // Taken after the start returns, so the time spent connecting does not count towards the
    // limit. The timer is armed after a failed start too; OnTimerTick stops it.
    m_startTick = platform::GetTickCount();
    SetTimer(kTimerLimit, kTimerLimitMs);
    return started;
}

bool CDlgVoIP::StartTalkback()
{
    if (m_env.previewSoundOn && m_env.previewSoundOn() && m_env.previewSoundOff)
        m_env.previewSoundOff();
    // The wait cursor lasts until the function returns, by whichever path.
    wxBusyCursor wait;
    const long device = COMMONMGRDEV_FindDvsDeviceByID(m_deviceId);
    // Such a terminal is served by its own window. False keeps this page out of the call state,
    // and no failure message appears because nothing failed.
    if (device && IsPushToTalkTerminal(COMMONDEV_GetDevInt(device, DEV_INT_MOUDLE4), COMMONDEV_GetDevInt(device, DEV_INT_MOUDLE8))) {
        if (m_env.showPushToTalk)
            m_env.showPushToTalk(m_deviceId);
        return false;
    }
    const std::wstring idno = device ? COMMONDEV_GetDevStr(device, DEV_STR_IDNO) : std::wstring();
    CVoiceTalkback* talkback = CVoiceTalkback::GetInstance();
    // Zero is success. An unknown device is passed on as an empty idno, which leaves the verdict
    // to Start.
    if (talkback->Start(idno, 0) != 0) {
        if (m_env.message)
            m_env.message(kTextTalkbackStartFailed, false);
        return false;
    }
    talkback->PlaySound();
    // Volume falls back to 100 when no hook supplies one; StartMonitor does the same.
    talkback->SetVolume(m_env.audioVolume ? m_env.audioVolume() : 100);
    return true;
}

bool CDlgVoIP::StartMonitor()
{
    // The replacement is local: m_channel keeps kNoChannel, so the target text can still tell no
    // channel from the whole device.
    const int channel = m_channel == kNoChannel ? kWholeDevice : m_channel;
    CVoiceMonitor* monitor = CVoiceMonitor::GetInstance();
    // A monitor that already runs is not started again; only its sound and volume are applied
    // below.
    if (!monitor->IsRunning()) {
        // Set before Start, so messages sent while the session opens already reach the page.
        monitor->SetNotify(GetTargetId(), UM_VOICE_MONITOR);
        if (monitor->Start(m_deviceId, channel) != 0) {
            if (m_env.message)
                m_env.message(kTextMonitorStartFailed, false);
            return false;
        }
    }
    if (COMMONMGRDEV_FindDvsDeviceByID(m_deviceId)) {
        // The preview cells are muted before the monitor's sound begins, so the two are not heard
        // together.
        if (m_env.muteAllPreviewCells)
            m_env.muteAllPreviewCells();
        monitor->PlaySound(1);
        monitor->SetVolume(m_env.audioVolume ? m_env.audioVolume() : 100);
    }
    return true;
}

bool CDlgVoIP::StartBroadcast()
{
    // No message here: OnButton has already turned an empty list away, and StartCall can get here
    // without targets.
    if (m_targets.empty())
        return false;
    if (CVoiceBroadcast::GetInstance()->Start(m_targets) != 0) {
        if (m_env.message)
            m_env.message(kTextBroadcastStartFailed, false);
        return false;
    }
    return true;
}

void CDlgVoIP::OnTimerTick(uint32_t id)
{
    if (id != kTimerLimit)
        return;
    // The setting is read at each tick, so a changed limit also applies to the call in progress.
    if (CallLimitReached(m_startTick, CallLimitSeconds(Setting(INI_ID_VOCIE_CLOSE)))) {
        EndCall();
        // EndCall returns early when no call is active and then leaves the timer alone, so a timer
        // left by a failed start is stopped here.
        KillTimer(kTimerLimit);
    }
}

// ------------------------------------------------------------------ messages

void CDlgVoIP::OnTalkbackMessage(int code)
{
    // An ordinary code only updates the status line. A refusal goes on to a popup, an event row
    // and the end of the call.
    const TalkbackStatus status = TalkbackStatusFor(code);
    if (!status.refused) {
        SetStatus(status.textId);
        return;
    }
    const long device = COMMONMGRDEV_FindDvsDeviceByID(m_deviceId);
    const std::wstring name = device ? COMMONDEV_GetDevStr(device, DEV_STR_VEHI_NAME) : std::wstring();
    // For a vehicle named V1 the text is V1, a colon and the refusal; without a device it starts
    // with the colon.
    const std::wstring text = name + L":" + CLanguage::GetInstance()->GetString(kTextTalkbackRefused);
    if (m_env.popupTip)
        m_env.popupTip(text, CLanguage::GetInstance()->GetString(kTextPopupTitle));
    // The popup and the row do not depend on each other: without an event pane no record is taken
    // from the pool.
    if (IEventRows* rows = m_env.eventRows ? m_env.eventRows() : nullptr) {
        _tagEventInfo* event = EventPool().Alloc();
        *event = _tagEventInfo{};
        event->time = platform::GetLocalTime();
        event->kind = kEventKindRefused;
        event->text = text;
        rows->InsertEventRow(event, 0);
    }
    EndCall();
}

void CDlgVoIP::SetStatus(int textId)
{
    // Text id 0 stands for a code without a text and leaves the present line in place.
    if (textId)
        SetStatusText(Text(textId));
}

void CDlgVoIP::SetStatusText(const wxString& text)
{
    // An unchanged text is skipped to spare a repaint, which matters when the same code is
    // reported repeatedly.
    if (m_fromCell || text == m_statusText)
        return;
    m_statusText = text;
    m_status->SetLabel(text);
    // The label lies on a ground that the page paints, so the page repaints that strip to remove
    // the old text.
    RefreshRect(m_status->GetRect());
}

wxString CDlgVoIP::GetStatusText() const { return m_status->GetLabel(); }

wxString CDlgVoIP::GetTargetText() const { return m_target->GetLabel(); }

void CDlgVoIP::UpdateTargetText()
{
    if (m_mode == kBroadcast) {
        std::vector<ListedVehicle> vehicles;
        for (int32_t id : m_targets) {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id);
            // A vehicle that is not found keeps its place as an empty optional, so
            // BroadcastTargetText sees as many entries as there are targets.
            vehicles.push_back(vehicle ? ListedVehicle(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)) : std::nullopt);
        }
        m_target->SetLabel(BroadcastTargetText(vehicles));
        return;
    }
    long vehicle = 0;
    const std::wstring name = VehicleNameOfDevice(m_deviceId, &vehicle);
    if (!vehicle)
        return;
    std::wstring channelName;
    // The whole device has a fixed text, a real channel takes the vehicle's name for it, and
    // kNoChannel leaves the name empty.
    if (m_channel == kWholeDevice)
        channelName = CLanguage::GetInstance()->GetString(kTextWholeDevice);
    else if (m_channel != kNoChannel)
        channelName = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, m_channel);
    m_target->SetLabel(SingleTargetText(m_mode, name, m_channel, channelName));
}

// ------------------------------------------------------------------ look

void CDlgVoIP::PlaceControls()
{
    const bool themed = Edition(12) || Edition(18);
    // Must run before the sizes are read below, because the section may place and size the button.
    if (themed)
        ApplyWinPosSection(this, kWinPosVoip, {IDC_BUTTON});
    LayoutInput in;
    in.client = GetClientSize();
    in.button = m_button->GetSize();
    in.statusHeight = m_status->GetSize().y;
    in.themed = themed;
    // The qualifier is needed: inside the class the plain name means this method.
    const voip_rules::Layout layout = voip_rules::PlaceControls(in);
    m_button->Move(layout.button);
    m_status->SetSize(layout.status);
    m_target->SetSize(layout.target);
}

// Draws into whatever DC it is given, so the paint event and PaintBackgroundArea produce the same
// picture.
void CDlgVoIP::PaintTo(wxDC& dc)
{
    if (m_background && m_background->IsLoaded())
        m_background->DrawToRect(dc, GetClientRect());
    else
        CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneCam(dc, GetClientRect());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(CGlobalFont::GetInstance()->GetNormalFont());
    dc.SetTextForeground(*wxWHITE);
    for (int mode = 0; mode < 3; ++mode) {
        // Captions are not part of the radios, so a hidden radio's caption must be left out here.
        if (!m_radios[mode]->IsShown())
            continue;
        const wxPoint corner = m_radios[mode]->GetPosition();
        dc.DrawText(Text(kModeCaptions[mode]), corner.x + kCaptionOffsetX, corner.y + kCaptionOffsetY);
    }
}

void CDlgVoIP::PaintBackgroundArea(wxDC& dc, const wxRect& area)
{
    // Shifts the page so that the area's corner falls on the DC's origin: for an area at 50, 20
    // the page point 50, 20 is drawn at 0, 0.
    dc.SetDeviceOrigin(-area.x, -area.y);
    PaintTo(dc);
    // The origin goes back to 0, 0, not to an earlier value, so the DC must come in with an
    // unshifted origin.
    dc.SetDeviceOrigin(0, 0);
}
