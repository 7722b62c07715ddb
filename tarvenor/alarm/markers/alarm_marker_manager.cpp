// Alarm markers on the real-time map.
#include "tarvenor/alarm/markers/alarm_marker_manager.h"

#include "base/alarm_plugin_records.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "tarvenor/alarm/markers/alarm_marker_rules.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_model_reads.h"
#include "tarvenor/alarm/store/alarm_type_table.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <iterator>

namespace {

// Puts alarms on the map pane as markers and keeps two maps for them, alarm id to entry and marker
// handle to alarm id, both guarded by m_lock. AddAlarmMarker inserts the marker, fills its popup
// and may ask the geocoder for an address. The answer comes to OnAddressParsed, moves to the main
// thread through m_relay and ends in OnAddressReady, which refreshes the popup. The lock is
// released before each call to the map pane, the geocoder or the alarm data manager.
constexpr int kMarkerAddressSetting = 137;
// The plug-in texts are asked with this many characters each.
constexpr int kMarkerPluginTextChars = 260;

std::wstring MarkerLang(int id) { return CLanguage::GetInstance()->GetString(id); }

// Goes from the record's device number to the vehicle; an unknown device gives an empty name.
std::wstring VehicleNameOf(const _tagGPSVehicleAlarm& record)
{
    const std::string number = AlarmDeviceNumber(record);
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(number.c_str());
    return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, alarmreads::kVehicleName) : std::wstring();
}

} // namespace

std::wstring CAlarmMarkerManager::PopupHtml(const _tagGPSVehicleAlarm& record, const std::wstring& address)
{
    // Both buffers start zeroed, so text the plug-in does not write reads as empty.
    _tagAlarmNameText name{};
    char16_t description[kMarkerPluginTextChars] = {};
    CAlarmPluginMgr::GetInstance()->FormatAlarmString(record, -1, &name, description, kMarkerPluginTextChars);
    std::array<std::wstring, 5> labels;
    for (size_t line = 0; line < labels.size(); ++line)
        labels[line] = MarkerLang(alarm_markers::kPopupLabelIds[line]);
    // Values and labels are paired by position, so this order must match kPopupLabelIds. Without
    // an address the coordinates stand in for it.
    const std::array<std::wstring, 5> values = {
        FormatGpsTime(_tagGPSTime(record.AlarmTime)),
        address.empty() ? FormatGPSToStr(record.Gps) : address,
        FieldText(name.szName, std::size(name.szName)),
        FieldText(description, std::size(description)),
        VehicleNameOf(record),
    };
    return alarm_markers::BuildPopupHtml(labels, values);
}

// Returns 1 when the alarm is new and recorded, even if it gets no marker, and 0 without a map
// pane or for an alarm already known.
int CAlarmMarkerManager::AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received,
                                        wnd::TargetId mapPane)
{
    const AlarmIdKey id = AlarmIdKey::Of(record);
    {
        std::lock_guard lock(m_lock);
        if (mapPane == wnd::kNoTarget)
            return 0;
        if (const auto known = m_records.find(id); known != m_records.end()) {
            // A repeated alarm only raises the count. RemoveAlarmMarker lowers it again, so the
            // marker stays until the last record is gone.
            ++known->second.records;
            return 0;
        }
        m_mapPane = mapPane;
    }
    // The relay is attached before any address request, since the answer comes back through it.
    m_relay.Attach();
    // The address is looked up in the geocoder's coordinate system.
    int longitude = record.Gps.nLongitude;
    int latitude = record.Gps.nLatitude;
    CGpsConvert* convert = CStaticObject<CGpsConvert>::GetInstance();
    if (received && !convert->CompareDefautlMapType()) {
        // The conversion works on a copy; the received position and the record keep their own
        // coordinates.
        _tagGPSVehicleGps position = *received;
        convert->GPSConvertEx(0, &position);
        longitude = position.nLongitude;
        latitude = position.nLatitude;
    }
    CGPSAddreeParseManager* geocoder = CStaticObject<CGPSAddreeParseManager>::GetInstance();
    std::wstring address;
    geocoder->GetGPSAddress(longitude, latitude, address);
    const bool valid = IsValidGPS(record.Gps) != 0;
    const bool marked = alarm_markers::WantsMarker(record.sAlarmType, valid);

    int handle = 0;
    if (marked) {
        const std::wstring name = MarkerLang(alarm_markers::kTextMarkerName);
        // The arguments hold only a pointer to the name, so the string must live until Send
        // returns.
        mappane::MapAlarmMarkerArgs args;
        args.name = name.c_str();
        args.icon = alarm_markers::kMarkerIcon;
        args.alarmType = record.sAlarmType;
        const LRESULT made = wnd::Send(mapPane, alarm_markers::kMapCommand, alarm_markers::kMapInsertAlarmMarker,
                                       reinterpret_cast<LPARAM>(&args));
        // Only a positive 32-bit result counts as a marker handle; anything else becomes 0,
        // meaning no marker.
        handle = made > 0 && made <= INT32_MAX ? static_cast<int>(made) : 0;
    }
    {
        std::lock_guard lock(m_lock);
        // The alarm is recorded even with handle 0, so repeats are still counted. Only real
        // handles enter m_handles.
        Entry& entry = m_records[id];
        entry.handle = handle;
        entry.record = record;
        if (handle > 0)
            m_handles[handle] = id;
    }
    if (handle > 0)
        UpdateMarkerInfo(record, handle, address);
    // An address is requested only for a valid position, when the direct lookup found nothing and
    // the setting allows it.
    if (valid && address.empty() && alarmreads::Settings()->ReadIniInt(kMarkerAddressSetting) != 0) {
        int32_t key = 0;
        {
            std::lock_guard lock(m_lock);
            key = ++m_lastKey;
            // Keys stay positive: a counter at or below zero starts again at 1.
            if (key <= 0)
                key = m_lastKey = 1;
            // The record is filed before the request goes out, because OnAddressReady drops an
            // answer whose key it cannot find.
            m_pending[key] = record;
        }
        if (!geocoder->AddGPSAddressParse(&CAlarmMarkerManager::OnAddressParsed, this, key, longitude, latitude)) {
            std::lock_guard lock(m_lock);
            // A refused request brings no answer, so its record is taken out here.
            m_pending.erase(key);
        }
    }
    if (marked)
        wnd::Send(mapPane, alarm_markers::kMapCommand, alarm_markers::kMapSelect, 0);
    return 1;
}

// Returns 0 for an unknown alarm and 1 otherwise, also when the marker stays because other records
// still count on it. With a count of 3, the first two calls only lower it and the third removes
// the marker.
int CAlarmMarkerManager::RemoveAlarmMarker(const AlarmIdKey& alarmId, wnd::TargetId mapPane)
{
    int handle = 0;
    {
        std::lock_guard lock(m_lock);
        const auto found = m_records.find(alarmId);
        if (found == m_records.end())
            return 0;
        if (--found->second.records > 0)
            return 1;
        handle = found->second.handle;
        m_records.erase(found);
        if (handle > 0)
            m_handles.erase(handle);
    }
    // Without a map pane the alarm is still forgotten, but no delete command is sent.
    if (handle > 0 && mapPane != wnd::kNoTarget)
        wnd::Send(mapPane, alarm_markers::kMapCommand, alarm_markers::kMapDelete, static_cast<LPARAM>(handle));
    return 1;
}

// A result of 1 means the alarm is recorded; the handle may still be 0 when it has no marker.
int CAlarmMarkerManager::GetMarkerId(const AlarmIdKey& alarmId, int* handle)
{
    std::lock_guard lock(m_lock);
    const auto found = m_records.find(alarmId);
    if (found == m_records.end())
        return 0;
    if (handle)
        *handle = found->second.handle;
    return 1;
}

int CAlarmMarkerManager::HasMarkerId(int handle)
{
    std::lock_guard lock(m_lock);
    return m_handles.count(handle) ? 1 : 0;
}

int CAlarmMarkerManager::GetMarkerPosition(int handle, std::wstring& longitude, std::wstring& latitude)
{
    _tagGPSVehicleGps position{};
    {
        std::lock_guard lock(m_lock);
        const auto known = m_handles.find(handle);
        if (known == m_handles.end())
            return 0;
        // at() throws if the alarm is missing, so a handle must leave m_handles together with its
        // entry in m_records. The position is copied so that the formatting runs outside the lock.
        position = m_records.at(known->second).record.Gps;
    }
    longitude = GetLang(position);
    latitude = GetLat(position);
    return 1;
}

// Sends the marker's position, time and popup to the pane. The time is the alarm's end time, while
// the popup shows its start.
void CAlarmMarkerManager::UpdateMarkerInfo(const _tagGPSVehicleAlarm& record, int handle, const std::wstring& address)
{
    const std::wstring longitude = GetLang(record.Gps);
    const std::wstring latitude = GetLat(record.Gps);
    const std::wstring time = FormatGpsTime(_tagGPSTime(record.EndTime));
    const std::wstring popup = PopupHtml(record, address);
    // The arguments point into the local strings above, which therefore must outlive the Send
    // below.
    mappane::MapUpdateVehicleArgs info;
    info.vehicle = handle;
    info.longitude = longitude.c_str();
    info.latitude = latitude.c_str();
    info.time = time.c_str();
    info.popup = popup.c_str();
    wnd::TargetId mapPane;
    {
        std::lock_guard lock(m_lock);
        // The pane comes from the last AddAlarmMarker, as the address answer carries none.
        mapPane = m_mapPane;
    }
    wnd::Send(mapPane, alarm_markers::kMapCommand, alarm_markers::kMapSetTexts, reinterpret_cast<LPARAM>(&info));
}

// The geocoder's callback; user is the manager that AddAlarmMarker passed along with the key.
void CAlarmMarkerManager::OnAddressParsed(int ok, const wchar_t* address, const wchar_t* /*city*/, int32_t key,
                                          void* user)
{
    auto* manager = static_cast<CAlarmMarkerManager*>(user);
    if (!manager)
        return;
    // The text is copied because the relayed call may run after the geocoder's buffer is gone. A
    // null address becomes empty.
    std::wstring text = address ? address : L"";
    // The maps and the map pane belong to the main thread.
    manager->m_relay.Run([manager, key, ok, text = std::move(text)] { manager->OnAddressReady(key, ok != 0, text); });
}

void CAlarmMarkerManager::OnAddressReady(int32_t key, bool ok, const std::wstring& address)
{
    _tagGPSVehicleAlarm record{};
    int handle = 0;
    {
        std::lock_guard lock(m_lock);
        const auto pending = m_pending.find(key);
        if (pending == m_pending.end())
            return;
        // Taking the record out of m_pending makes each key good for one answer.
        record = pending->second;
        m_pending.erase(pending);
        // Only a marker still on the map takes the address.
        const auto known = m_records.find(AlarmIdKey::Of(record));
        if (known != m_records.end())
            handle = known->second.handle;
    }
    if (ok && handle > 0)
        UpdateMarkerInfo(record, handle, address);
    // The data manager is told in every case, even when the lookup failed or the marker has been
    // removed.
    CAlarmDataManager::GetInstance()->OnAlarmAddressReady(record);
}

size_t CAlarmMarkerManager::GetPendingAddressCount()
{
    std::lock_guard lock(m_lock);
    return m_pending.size();
}
