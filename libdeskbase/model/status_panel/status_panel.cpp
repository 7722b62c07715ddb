// The running status panel: full (vehicle-style devices), fixed video
// server and short (mobile-style devices) forms, and the other-status text.
#include "libdeskbase/model/common_status_panel.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/helpers/html_status.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/status_panel/line_break.h"
#include "libdeskbase/model/status_panel/panel_status_source.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/texts/status_parts.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace running_panel {

using deskbase::LangText;

// Language text IDs for LangText. Some serve as line labels; the online, offline and fix texts go
// into the status text itself, and kTextContact also appears inside values.
enum PanelText {
    kTextTime = 16112,
    kTextSpeed = 20007,
    kTextHeight = 19800,
    kTextSecondSpeed = 84151,
    kTextMileage = 39631,
    kTextFuel = 39665,
    kTextObd = 84501,
    kTextPeople = 84502,
    kTextE = 39789,
    kTextContact = 39791,
    kTextDriver = 26019,
    kTextDevices = 61004,
    kTextSim = 61018,
    kTextPosition = 27109,
    kTextStatus = 27035,
    kTextDriverBlock = 84214,
    kTextDeclaration = 84202,
    kTextAlarm = 26018,
    kTextOnline = 20012,
    kTextOffline = 19994,
    kTextLastValidFix = 20087,
    kTextCurrentFix = 20086,
    kTextDriverName = 84209,
    kTextDriverId = 84210,
    kTextLicence = 84211,
    kTextOrganisation = 84212,
    kTextDvsName = 10101,
    kTextRecord = 39793,
    kTextTwoBit = 70222,
    kTextPropStateA = 20050,
    kTextProp1 = 20051,
    kTextProp2 = 20052,
    kTextPropStateB = 20053,
    kTextPropEmpty = 20055,
    kTextProp3 = 20056,
};

// Bit numbers for Edition(): the first hides the speed and mileage lines, the second adds the fix
// text to the status.
constexpr int kEditionNoSpeedMileage = 12;
constexpr int kEditionFixText = 14;
constexpr int kDevIdnoIndex = 2;
constexpr uint32_t kStatus2LastValidFixFlag = 1u << 19;
// Upper bound for indexing the record's sTemperature in FullPanel.
constexpr int kRecordTemperatures = 4;

bool Edition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

std::wstring TimeText(_tagGPSTime time)
{
    SYSTEMTIME st = Vonvert2SystemTime(time);
    return FormatSystemTime(st);
}

// Returns a copy of the device's stored record. The state is zeroed first, so a member
// CopyVehiRunning does not fill reads as zero.
_tagGPSVehicleGps StoredRecord(CDevBase* device)
{
    _GPSVehicleState state{};
    device->CopyVehiRunning(state);
    return state.Gps;
}

// The fuel value sits above the low 14 bits: 1638400 >> 14 gives 100.
unsigned FuelOf(const _tagGPSVehicleGps& gps) { return gps.uiSpeedFuel >> 14; }

// Lines of one panel: labels are language texts, values are escaped unless
// the caller built them as markup.
class PanelLines {
public:
    void Line(int label, const std::wstring& value) { FormatProStatus(m_html, LangText(label), value); }
    void LineEx(int label, const std::wstring& value) { FormatProStatusEx(m_html, LangText(label), value); }
    // The value goes in as markup, so the caller must already have escaped any outside text in it.
    void LineHtml(int label, const std::wstring& html) { deskbase::FormatProStatusHtml(m_html, LangText(label), html); }
    void NamedLine(const std::wstring& label, const std::wstring& value) { FormatProStatus(m_html, label, value); }
    void NamedLineEx(const std::wstring& label, const std::wstring& value) { FormatProStatusEx(m_html, label, value); }
    void Raw(const wchar_t* markup) { m_html += markup; }
    // Moves the text out, so this has to be the last call on a panel.
    std::wstring Take() { return std::move(m_html); }

private:
    std::wstring m_html;
};

// FullPanel takes an empty `status` in the second set to mean that there is only one set.
struct StatusSet {
    std::wstring status, alarm, extra;
};

// Online prefix and network part (live mode only), then the composition.
void ComposeSet(StatusSet& set, const _tagGPSVehicleGps& gps, const _tagGPSVehicleGps& composed, CDevBase* device,
                bool online, bool networkPart, bool trackPoint)
{
    // A track point gets no prefix, as online state and network describe the present. The prefix
    // is assigned, so it must come before the composition, which appends.
    if (!trackPoint) {
        set.status = LangText(online ? kTextOnline : kTextOffline);
        // The network state is bits 12 to 15 of uiDirection: 0x3000 gives 3. It is read from
        // `gps`, not from `composed`, so with two devices both sets show the network state of the
        // record handed in.
        if (networkPart)
            deskbase::AddStringStatus(set.status, GetNetWorkStatus(static_cast<int>((gps.uiDirection >> 12) & 0xFu)),
                                      L", ");
    }
    deskbase::PanelComposeStatus(composed, device, set.status, set.alarm, set.extra);
}

void AppendFixText(StatusSet& set, const _tagGPSVehicleGps& gps)
{
    // Without this edition bit the status text stays as composed.
    if (!Edition(kEditionFixText))
        return;
    const int id = (gps.uiStatus2 & kStatus2LastValidFixFlag) ? kTextLastValidFix : kTextCurrentFix;
    deskbase::AddStringStatus(set.status, LangText(id), L",");
}

// The status sets of the full panel: the first, and a second one for a
// vehicle of several devices that agree on capability bit 0.
void BuildStatusSets(const _tagGPSVehicleGps& gps, CDevBase* device, CVehicleBase* vehicle, bool trackPoint,
                     StatusSet& first, StatusSet& second)
{
    // With no vehicle, the device's own online state and record are used.
    if (!vehicle) {
        ComposeSet(first, gps, gps, device, device->GetOnline() != 0, device->IsMoudle0(), trackPoint);
        AppendFixText(first, gps);
        return;
    }
    const std::vector<CDevBase*> devices = vehicle->GetDevList();
    // Here each set is composed from its device's stored record, not from `gps`, even for a track
    // point. Only the first two devices of the list are used; a third adds nothing.
    if (devices.size() >= 2 && vehicle->IsAllSameMoudle0()) {
        const bool network = vehicle->FindFirstMoudle0() != nullptr;
        ComposeSet(first, gps, StoredRecord(devices[0]), devices[0], devices[0]->GetOnline() != 0, network,
                   trackPoint);
        ComposeSet(second, gps, StoredRecord(devices[1]), devices[1], devices[1]->GetOnline() != 0, network,
                   trackPoint);
        return;
    }
    // One device, or several that differ in the capability: a single set from `gps`, with the
    // vehicle's online state. The fix text is added only when the vehicle lists fewer than two
    // devices.
    ComposeSet(first, gps, gps, device, vehicle->IsOnline() != 0, device->IsMoudle0(), trackPoint);
    if (devices.size() < 2)
        AppendFixText(first, gps);
}

// Live, this is the record's odometer. For a track point it is the distance travelled, followed by
// "/" and the odometer unless distanceOnly is set; both are corrected by the percentage setting.
std::wstring MileageText(const _tagGPSVehicleGps& gps, bool trackPoint, float distanceKm, bool distanceOnly)
{
    if (!trackPoint)
        return FormatLiCheng2String(gps);
    // The correction is made on a copy, so the caller's record keeps its mileage.
    _tagGPSVehicleGps odometer = gps;
    const int offsetPercent = deskbase::ReadSetting(INI_ID_LI_CHENG_OFFEST);
    float distance = distanceKm;
    if (offsetPercent != 0) {
        // The percentage applies to the distance alone. With 50 km and 10 percent the offset is 5
        // km: the distance becomes 55 km and the odometer grows by 5000 metres.
        const float offset = static_cast<float>(offsetPercent) * distanceKm / 100.0f;
        distance += offset;
        const double metres = static_cast<double>(offset) * 1000.0 + gps.uiMileage;
        // A negative percentage can take the sum below zero. Converting a double outside the range
        // of uint32_t is undefined, so the sum is held to 0 and the largest value.
        odometer.uiMileage = metres <= 0 ? 0u : metres >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(metres);
    }
    if (distanceOnly)
        return FormatLiCheng2String(distance, 1);
    return FormatLiCheng2String(distance, 0) + L"/" + FormatLiCheng2String(odometer);
}

// Joins the driver's name and details into one text. The contact appears only together with a
// name, and empty details are skipped, so a vehicle without any of them gives an empty block and
// FullPanel writes no line.
std::wstring DriverBlock(CVehicleBase* vehicle)
{
    std::wstring block;
    const std::wstring name = vehicle->GetDriverName();
    if (!name.empty()) {
        const std::wstring contact = vehicle->GetTextG();
        std::wstring part = LangText(kTextDriverName) + L":" + name;
        if (!contact.empty())
            part += L"(" + LangText(kTextContact) + L": " + contact + L")";
        deskbase::AddStringStatus(block, part, L",");
    }
    const std::pair<int, std::wstring> details[] = {
        {kTextDriverId, vehicle->GetDriverID()},
        {kTextLicence, vehicle->GetLicense()},
        {kTextOrganisation, vehicle->GetOrgName()},
    };
    for (const auto& [label, value] : details)
        if (!value.empty())
            deskbase::AddStringStatus(block, LangText(label) + L"(" + value + L")", L",");
    return block;
}

// Builds the lines in the order they are shown. `vehicle` may be null throughout, and the pointers
// are used to the end, so the caller must hold the vehicle manager's lock for the whole call.
std::wstring FullPanel(const _tagGPSVehicleGps& gps, CDevBase* device, bool trackPoint, float distanceKm,
                       bool distanceOnly, const std::wstring& address)
{
    CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVechicleFromDevID(device->GetDevID()));
    const bool live = !trackPoint;
    const bool v7 = ServerIsV7();
    PanelLines panel;

    // Only a live panel with a vehicle takes the vehicle's time; otherwise the time is the
    // record's.
    panel.LineEx(kTextTime, TimeText(trackPoint || !vehicle ? gps.GpsTime : vehicle->GetVehiTime()));
    if (!Edition(kEditionNoSpeedMileage))
        panel.Line(kTextSpeed, FormatGpsSpeedAndDirection(gps));
    if (deskbase::ReadSetting(INI_ID_MAP_TIP_ADDEND_INFO) != 0)
        panel.Line(kTextHeight, FormatHeight2String(gps));
    // The second speed is the 14 bits from bit 16 of uiDirection, in tenths: 605 is shown as 60.5.
    // Zero gives no line.
    const unsigned secondSpeed = (gps.uiDirection >> 16) & 0x3FFFu;
    if (device->CheckProtocol6() && secondSpeed != 0)
        panel.Line(kTextSecondSpeed, FomatSpeedToString(static_cast<float>(secondSpeed) / 10.0f));
    if (gps.uiMileage != 0 && !Edition(kEditionNoSpeedMileage))
        panel.LineEx(kTextMileage, MileageText(gps, trackPoint, distanceKm, distanceOnly));

    if (vehicle) {
        // The device with the capability need not be `device`, so the live panel reads that
        // device's own stored record. A track point has only the record handed in. The OBD and
        // people lines follow the same rule.
        if (CDevBase* fuel = vehicle->FindFirstMoudle7()) {
            const unsigned value = FuelOf(trackPoint ? gps : StoredRecord(fuel));
            panel.Line(kTextFuel, FormatYouliang2String(value));
        }
        if (CDevBase* obd = vehicle->FindFirstMoudle9())
            panel.Line(kTextObd, FormatOBD2String(trackPoint ? gps : StoredRecord(obd)));
        if (CDevBase* people = vehicle->FindFirstMoudle10())
            panel.Line(kTextPeople, FormaCountPeopeleString(trackPoint ? gps : StoredRecord(people)));
    }
    const std::wstring textE = device->GetTextE();
    if (!textE.empty())
        panel.LineEx(kTextE, textE);

    std::wstring driver;
    if (vehicle) {
        // A version 7 server's driver name comes first; the vehicle's text F fills in when it is
        // empty or the server is another version.
        if (v7)
            driver = vehicle->GetDriverName();
        if (driver.empty())
            driver = vehicle->GetTextF();
    }
    if (!driver.empty()) {
        // `driver` can be filled only when there is a vehicle, so `vehicle` needs no null check in
        // this branch. The device's contact goes before the vehicle's.
        std::wstring contact = device->GetTextG();
        if (contact.empty())
            contact = vehicle->GetTextG();
        if (!contact.empty())
            driver += L"(" + LangText(kTextContact) + L": " + contact + L")";
        panel.Line(kTextDriver, driver);
    } else if (!textE.empty()) {
        // Reached when the text E line was written but no driver line follows it.
        panel.Raw(L"<br/>");
    }

    if (vehicle) {
        std::wstring numbers;
        // Lists the ID of every device of the vehicle, not only the one the panel was asked for.
        for (CDevBase* d : vehicle->GetDevList())
            deskbase::AddStringStatus(numbers, COMMONDEV_GetDevStr(deskbase::HandleOf(d), kDevIdnoIndex), L",");
        const std::wstring sim = vehicle->GetMainSim();
        if (!sim.empty()) {
            panel.LineEx(kTextDevices, numbers);
            panel.Line(kTextSim, sim);
        } else {
            panel.Line(kTextDevices, numbers);
        }
    }

    // A track point uses the address handed in, never the current position text, which belongs to
    // another moment. If the chosen text is empty, the record's coordinates stand in.
    std::wstring position = trackPoint ? address : (vehicle ? vehicle->GetPositionText() : device->GetPositionText());
    if (position.empty())
        position = FormatGPSToStrEx(gps);
    panel.Line(kTextPosition, position);

    StatusSet first, second;
    BuildStatusSets(gps, device, vehicle, trackPoint, first, second);
    if (second.status.empty()) {
        // The extra text joins the status before escaping, so the line break position is counted
        // over both together.
        deskbase::AddStringStatus(first.status, first.extra, L",");
        panel.LineHtml(kTextStatus, deskbase::EscapeWithPanelLineBreak(first.status));
    }
    // With two sets neither status line is shown (how to show both is open);
    // the first set's alarm still is.

    if (vehicle) {
        // Without device information the count is 0 and no temperature line is written.
        const _tagGPSDevInfo* info = vehicle->GetDeviceInfo();
        // The record holds four readings; sensors named beyond them are not shown.
        const int sensors = std::min<int>(info ? info->Names.ucTempCount : 0, kRecordTemperatures);
        for (int i = 0; i < sensors; ++i) {
            wchar_t value[32];
            // Readings are in tenths of a degree: 253 becomes 25.3.
            std::swprintf(value, 32, L"%0.1f\u2103", gps.sTemperature[i] / 10.0);
            const std::wstring name = vehicle->GetExtraName(static_cast<unsigned>(i));
            // The last sensor takes the other line form, so this test must use the limited count,
            // not the count in the device information.
            if (i + 1 < sensors)
                panel.NamedLineEx(name, value);
            else
                panel.NamedLine(name, value);
        }
        // These texts are the vehicle's current ones and are not part of the record, so a track
        // point does not show them.
        if (live && v7) {
            const std::wstring block = DriverBlock(vehicle);
            if (!block.empty())
                panel.Line(kTextDriverBlock, block);
            const std::wstring declaration = vehicle->GetEleDeclaration();
            if (!declaration.empty())
                panel.Line(kTextDeclaration, declaration);
        }
    }
    if (!first.alarm.empty())
        panel.LineHtml(kTextAlarm, L"<font color=#ff0000>" + deskbase::EscapeWithPanelLineBreak(first.alarm) + L"</font>");
    return panel.Take();
}

// Only the time comes from the record. The other lines show the device's current texts, for a
// track point as well.
std::wstring DvsPanel(const _tagGPSVehicleGps& gps, CDevBase* device)
{
    PanelLines panel;
    panel.LineEx(kTextTime, TimeText(gps.GpsTime));
    panel.Line(kTextDvsName, device->GetTextF());
    panel.Line(kTextContact, device->GetTextG());
    panel.Line(kTextPosition, device->GetPositionText());
    panel.Line(kTextRecord, device->GetRecText());
    return panel.Take();
}

std::wstring ShortPanel(const _tagGPSVehicleGps& gps, CDevBase* device, bool trackPoint)
{
    PanelLines panel;
    panel.LineEx(kTextTime, TimeText(gps.GpsTime));
    // This form is not given an address, so a track point leaves the text empty and falls through
    // to the record's coordinates.
    std::wstring position = trackPoint ? std::wstring() : device->GetPositionText();
    if (position.empty())
        position = FormatGPSToStr(gps);
    panel.Line(kTextPosition, position);
    panel.Line(kTextTwoBit, deskbase::PanelTwoBitText(gps.uiStatus3));
    // The alarm line of this form holds the fence flags alone.
    const std::wstring fence = deskbase::PanelFenceText(gps.uiStatus2);
    if (!fence.empty())
        panel.Line(kTextAlarm, fence);
    // From here on the values come from the device, so even for a track point they are the current
    // ones.
    panel.Line(kTextPropStateA, device->GetPropertyStateAText());
    panel.Line(kTextProp1, device->GetPropertyText1());
    panel.Line(kTextProp2, device->GetPropertyText2());
    panel.Line(kTextPropStateB, device->GetPropertyStateBText());
    panel.Line(kTextPropEmpty, device->GetPropertyEmptyText());
    panel.Line(kTextContact, device->GetSim());
    panel.Line(kTextProp3, device->GetPropertyText3());
    panel.Line(kTextRecord, device->GetRecText());
    return panel.Take();
}

// Decides both whether a device gets the full panel and whether OtherStatus has anything to say.
bool IsVehicleStyleDevice(CDevBase* device)
{
    return device->GetDevType() == DEV_TYPE_VORU || device->IsVehicleStyle();
}

std::wstring RunningStatus(const _tagGPSVehicleGps& gps, CDevBase* d, int trackPoint, float distanceKm, int distanceOnly,
                           const std::wstring& address)
{
    std::wstring panel;
    if (IsVehicleStyleDevice(d))
        panel = FullPanel(gps, d, trackPoint != 0, distanceKm, distanceOnly != 0, address);
    // This test is not an else of the one above: a device that matches both gets the video server
    // or short form in place of the full panel. One that matches none of them gets an empty text.
    if (d->GetDevType() == DEV_TYPE_DVS)
        panel = DvsPanel(gps, d);
    else if (d->IsMobileStyle())
        panel = ShortPanel(gps, d, trackPoint != 0);
    return panel;
}

// Gives "driver(contact), fuel" as one line with language labels, leaving out empty parts; a
// device that is not vehicle-style gives an empty text.
std::wstring OtherStatus(CDevBase* d, const _tagGPSVehicleGps& gps)
{
    if (!IsVehicleStyleDevice(d))
        return {};
    std::wstring contact = d->GetTextF();
    const std::wstring textG = d->GetTextG();
    // The contact is added only behind a name; text G alone does not produce a driver part.
    if (!contact.empty() && !textG.empty())
        contact += L"(" + LangText(kTextContact) + L": " + textG + L")";
    std::wstring text;
    auto addPart = [&text](int label, const std::wstring& value) {
        if (value.empty())
            return;
        if (!text.empty())
            text += L", ";
        text += LangText(label) + L":" + value;
    };
    addPart(kTextDriver, contact);
    // Fuel comes from the record handed in, not from the device's stored one.
    if (d->IsMoudle7())
        addPart(kTextFuel, FormatYouliang2String(FuelOf(gps)));
    return text;
}

} // namespace running_panel

// The panels read the vehicle of the device and the devices it lists: the
// handle check and the whole panel run under the vehicle manager's lock held
// shared, so a reload cannot delete them meanwhile.

std::wstring COMMON_GetVehicleRunningStaus(const _tagGPSVehicleGps& gps, long device, int trackPoint,
                                           float distanceKm, int distanceOnly, const std::wstring& address)
{
    // The handle is resolved inside the lock, and the result is a string of its own, so no pointer
    // to a device or vehicle outlives the lock. A handle that is no longer live gives an empty
    // text.
    return deskbase::SharedWithVehicleManager([&] {
        CDevBase* d = deskbase::LiveDevice(device);
        return d ? running_panel::RunningStatus(gps, d, trackPoint, distanceKm, distanceOnly, address) : std::wstring();
    });
}

std::wstring COMMON_FormatDevOtherStatus(long device, const _tagGPSVehicleGps& gps)
{
    // The device pointer is likewise used only within the locked call.
    return deskbase::SharedWithVehicleManager([&] {
        CDevBase* d = deskbase::LiveDevice(device);
        return d ? running_panel::OtherStatus(d, gps) : std::wstring();
    });
}
