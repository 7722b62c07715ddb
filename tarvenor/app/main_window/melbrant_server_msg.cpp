// Server messages (UM_SERVER_MSG): command results and server notices become
// event-pane entries and, for some, a notification popup. The message
// itself goes back to the library through the payload that carries it.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "base/command_records.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/app/main_window/server_msg_rules.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

namespace {

constexpr int kFlaggedChannelsClosed = 4;

// A message slot can hold a text pointer stored as an integer. A null pointer gives an empty
// string, so callers can pass the slot on without a check.
std::wstring NarrowText(intptr_t value)
{
    const char* text = reinterpret_cast<const char*>(value);
    return text ? platform::AnsiToWide(text) : std::wstring();
}

// The separator depends on whether anything has been joined so far, so leading empty lines leave
// no blank line: "", "a" gives "a", while "a", "", "b" keeps the empty line between.
std::wstring JoinLines(const std::vector<std::wstring>& lines)
{
    std::wstring joined;
    for (const std::wstring& line : lines) {
        if (!joined.empty())
            joined += L"\n";
        joined += line;
    }
    return joined;
}

} // namespace

// Everything the rules need is collected into a plain Input first, Build decides without touching
// a window, and the outcome is then carried out here: popup, preview cells, event row.
void CMelbrantDlg::OnServerMessage(const _tagMngCmdMsg* message)
{
    if (!message)
        return;
    server_msg::Input in;
    in.type = message->nKind;
    in.result = message->nResult;
    // The first slot is read as the device's ID text for every message type, ahead of the switch.
    // A null ID leaves both handles 0, which the rules see as unknown.
    const char* deviceId = reinterpret_cast<const char*>(message->nValue[0]);
    const long device = deviceId ? COMMONMGRDEV_FindDvsDeviceByIDNO(deviceId) : 0;
    const long vehicle = deviceId ? COMMONMGRVEHI_FindVehicleFromDev(deviceId) : 0;
    in.deviceKnown = device != 0;
    in.vehicleKnown = vehicle != 0;
    if (vehicle) {
        const bool v7 = in.type == kMngCmdKindCtrl && CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
        if (v7)
            in.vehicleName = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME_DEV_IDNO, device);
        // A device the vehicle does not list as its own: the vehicle's name.
        if (in.vehicleName.empty())
            in.vehicleName = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    }
    // The later slots change meaning with the type. Only type 1 has texts there, so the pointer
    // conversion must stay in its case: a number read as a pointer would be dereferenced.
    switch (in.type) {
    case 1:
        in.text = NarrowText(message->nValue[2]);
        in.extraText = NarrowText(message->nValue[3]);
        break;
    case 4:
        in.command = static_cast<int32_t>(message->nValue[1]);
        break;
    case 7:
        in.extraNumber = static_cast<int32_t>(message->nValue[3]);
        break;
    default:
        break;
    }
    CDlgPanePreview* preview = GetPanePreview();
    in.hasPreview = preview != nullptr;
    CDlgPaneDev* devicePane = GetPaneDev();
    in.lastControlMode18 = devicePane && devicePane->IsMode18();
    CDlgPaneEvent* events = GetPaneEvent();
    // This stands for the event pane being there, tested before an entry is taken. Types 4 and 7
    // produce nothing at all without it, not even the popup.
    in.entryAvailable = events != nullptr;
    server_msg::Texts texts;
    texts.language = [](int id) { return CLanguage::GetInstance()->GetString(id); };
    texts.error = [](int code) { return GETErrorString(code); };
    const server_msg::Outcome outcome = server_msg::Build(in, texts);
    if (outcome.popup)
        ShowPopupTip(JoinLines(outcome.lines), outcome.title, true, outcome.seconds);
    // The alarm-linked cells of channels 0-3 (stream 0) of the device's vehicle.
    if (outcome.closeFlaggedCells && preview && vehicle) {
        const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
        for (int channel = 0; channel < kFlaggedChannelsClosed; ++channel)
            preview->CloseFlaggedChannelCells(vehicleId, channel, 0);
    }
    // Types 1, 3 and 6 ask for an entry without looking at entryAvailable, so the pane has to be
    // checked here too.
    if (outcome.entry && events) {
        _tagEventInfo* entry = EventPool().Alloc();
        *entry = _tagEventInfo{};
        entry->time = platform::GetLocalTime();
        entry->kind = outcome.entryKind;
        entry->warn = outcome.entryFlag;
        entry->text = outcome.entryText;
        events->InsertEventRow(entry, 0);
    }
}
