// The Quillet player window.
#include "tarvenor/video/partners/dlg_quillet_ocx.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/partners/partner_classes.h"
#include "tarvenor/video/partners/partner_players_rules.h"

#include <string>

namespace {

// Plays a vehicle's channels in one hosted control that divides itself into windows and must be
// connected to the server first. PlayVehicle stores the vehicle id and channel, then plays at once
// or sends the connect call; the connect event later reaches OnPlayerEvent, which starts Play for
// whatever is stored by then. m_connecting and m_connected keep this order and prevent a second
// connect call while one is pending. Without a registered class m_player stays null, and the calls
// that need it do nothing.
constexpr int kQuilletWidth = 640;
constexpr int kQuilletHeight = 520;
constexpr int kQuilletCaptionWindows = 8;
constexpr int kQuilletTitleText = 84306;
constexpr int kQuilletAllChannelsText = 27082;
constexpr int kQuilletNotConnectedText = 10546;

std::wstring QuilletText(int id) { return CLanguage::GetInstance()->GetString(id); }

} // namespace

CDlgQuilletOCX::CDlgQuilletOCX(wxWindow* parent)
{
    // Server and port are read once per dialog and used for both connecting and playing, so
    // changed settings apply to the next dialog.
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    m_server = settings->ReadIniStr(INI_ID_SELVANE_SERVER_IP);
    m_port = settings->ReadIniInt(INI_ID_SELVANE_PORT);
    // Registration has to come before CreatePlayer, which makes no control for an unregistered
    // class.
    if (!control_host::IsComClassRegistered(partner_classes::kQuilletClass))
        RegisterComponents();
    SetResizable(true);
    Create(parent, wxSize(kQuilletWidth, kQuilletHeight), kTemplateId);
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    CreatePlayer();
    UpdateTitle();
}

CDlgQuilletOCX::~CDlgQuilletOCX()
{
    StopAll();
    m_player.reset();
    DetachMessages();
}

void CDlgQuilletOCX::RegisterComponents()
{
    for (const char* file : partner_classes::kQuilletFiles) {
        const std::string relative = std::string(partner_classes::kQuilletFolder) + file;
        // The first file that fails ends the registration; the files after it are not tried.
        if (!control_host::RegisterOcxServer(control_host::ProgramFilePath(relative), true))
            return;
    }
}

void CDlgQuilletOCX::CreatePlayer()
{
    if (m_player || !control_host::IsComClassRegistered(partner_classes::kQuilletClass))
        return;
    m_player = control_host::CreateControl(partner_classes::kQuilletClass, this, IDC_PLAYER,
                                           partner_players_rules::QuilletControlRect(GetClientSize()));
    if (m_player)
        m_player->SetEventSink(
            [this](int event, const control_host::DispatchArgs& args) { OnPlayerEvent(event, args); });
}

void CDlgQuilletOCX::PlayVehicle(long vehicle, int channel)
{
    // The id is kept instead of the handle, and Play and UpdateTitle look the vehicle up again,
    // because the connection may be answered much later.
    m_vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    m_channel = channel;
    UpdateTitle();
    // While a connection is pending neither branch runs: the new id and channel just replace the
    // old ones, and the event plays the latest request.
    if (m_connected) {
        Play();
    } else if (!m_connecting && m_player) {
        m_player->Invoke(kDispConnect, {m_server, static_cast<int32_t>(m_port), std::wstring(), std::wstring()});
        m_connecting = true;
    }
}

void CDlgQuilletOCX::OnPlayerEvent(int event, const control_host::DispatchArgs& args)
{
    if (event != kEventConnected)
        return;
    m_connecting = false;
    // An event without arguments counts as not connected, and a later PlayVehicle may then try
    // again.
    m_connected = !args.empty() && control_host::DispatchBool(args[0]);
    // A hidden window records the new state but neither plays nor shows a tip.
    if (!IsShown())
        return;
    if (!m_connected)
        ShowMsgTipById(kQuilletNotConnectedText, L"", kMsgTipNotice);
    else if (m_vehicleId != 0)
        Play();
}

void CDlgQuilletOCX::Play()
{
    // Stopping comes before the lookup, so a vehicle that is gone leaves empty windows without the
    // old captions.
    StopAll();
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    if (!m_player || !vehicle)
        return;
    const std::wstring name = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    const partner_players_rules::QuilletPlay plan =
        partner_players_rules::QuilletPlan(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT), m_channel);
    m_player->Invoke(kDispLayout, {static_cast<int32_t>(plan.layout)});
    for (const auto& [window, channel] : plan.windows) {
        const control_host::DispatchValue result =
            m_player->Invoke(kDispPlay, {name, static_cast<int32_t>(window), static_cast<int32_t>(channel), m_server,
                                         static_cast<int32_t>(m_port), int32_t{0}, int32_t{0}, int32_t{0}});
        // A window that did not start gets no captions, and the loop goes on with the next one. A
        // missing or non-numeric answer reads as -1 and is skipped too.
        if (control_host::DispatchInt(result) != 0)
            continue;
        m_player->Invoke(kDispAfterPlay, {static_cast<int32_t>(window)});
        m_player->Invoke(kDispCaption1, {static_cast<int32_t>(window), name});
        // The plan counts channels from 1 and the vehicle's names from 0, so channel 3 takes the
        // name at index 2.
        m_player->Invoke(kDispCaption2,
                         {static_cast<int32_t>(window), COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, channel - 1)});
    }
}

void CDlgQuilletOCX::StopAll()
{
    if (!m_player)
        return;
    m_player->Invoke(kDispStopA, {});
    m_player->Invoke(kDispStopB, {});
    // Window numbers start at 1 in this control; empty texts clear both captions of windows 1 to
    // 8.
    for (int window = 1; window <= kQuilletCaptionWindows; ++window) {
        m_player->Invoke(kDispCaption1, {static_cast<int32_t>(window), std::wstring()});
        m_player->Invoke(kDispCaption2, {static_cast<int32_t>(window), std::wstring()});
    }
}

void CDlgQuilletOCX::UpdateTitle()
{
    const long vehicle = m_vehicleId ? COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId) : 0;
    if (!vehicle) {
        SetTitleText(QuilletText(kQuilletTitleText));
        return;
    }
    // m_channel counts from 0 and is used as the name index directly, unlike the plan's channels
    // in Play; below 0 it means all channels.
    const std::wstring channel = m_channel < 0 ? QuilletText(kQuilletAllChannelsText)
                                               : COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, m_channel);
    SetTitleText(QuilletText(kQuilletTitleText) + L" ---- " + COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"(" +
                 channel + L")");
}

void CDlgQuilletOCX::OnCancel()
{
    StopAll();
    CDlgPopupBase::OnCancel();
}

void CDlgQuilletOCX::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    // The base class may report a size before CreatePlayer has run or when no control could be
    // made, hence the test.
    if (m_player && m_player->GetWindow())
        m_player->GetWindow()->SetSize(partner_players_rules::QuilletControlRect(wxSize(cx, cy)));
}
