#pragma once
// Alarm markers on the real-time map: for every alarm the store takes in, a
// marker on the map pane when the alarm is of a marker type with a valid
// position, its popup text, the address asked of the reverse geocoder and
// the popup refreshed when it arrives. Alarms are known by their alarm id;
// records that share an id (a start and an end record) share its marker,
// which goes when the store lets the last of them go.
//
// Threads: everything runs on the main thread except the geocoder's answer,
// which only copies the address and hands it to the main thread.
#include "base/status_records.h"
#include "controls/skin/static_object.h"
#include "controls/window/target_registry.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/alarm/store/main_thread_relay.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Sub-commands of the map pane's command message that the markers use.
namespace alarm_markers {
constexpr uint32_t kMapCommand = 0x2408;
constexpr int kMapSetTexts = 4;
constexpr int kMapDelete = 5;
constexpr int kMapSelect = 8;
constexpr int kMapInsertAlarmMarker = 20;
} // namespace alarm_markers

class CAlarmMarkerManager : public CStaticObject<CAlarmMarkerManager> {
public:
    CAlarmMarkerManager() = default;
    virtual ~CAlarmMarkerManager() = default;
    CAlarmMarkerManager(const CAlarmMarkerManager&) = delete;
    CAlarmMarkerManager& operator=(const CAlarmMarkerManager&) = delete;

    // A record the store took in, with the position block as received (may
    // be null); mapPane: the real-time map pane (kNoTarget: none). 1 when the
    // alarm was new and the map pane exists; a known id only counts the record.
    int AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received, wnd::TargetId mapPane);
    // Before the store frees a record: 0 when unknown; else 1, and once no
    // record of the id is left, the alarm is forgotten and its marker deleted
    // from the map pane.
    int RemoveAlarmMarker(const AlarmIdKey& alarmId, wnd::TargetId mapPane);
    // 1 and the marker handle (0: no marker) when the alarm is known.
    int GetMarkerId(const AlarmIdKey& alarmId, int* handle);
    // 1 when the handle is an alarm marker's.
    int HasMarkerId(int handle);
    // 1 and the alarm's position texts when the handle is known.
    int GetMarkerPosition(int handle, std::wstring& longitude, std::wstring& latitude);
    // The marker's texts with the given address (empty: the coordinates).
    void UpdateMarkerInfo(const _tagGPSVehicleAlarm& record, int handle, const std::wstring& address);

    // The popup HTML of a record with an address (empty: its coordinates).
    static std::wstring PopupHtml(const _tagGPSVehicleAlarm& record, const std::wstring& address);

    // The geocoder's answer (its thread): user is this manager, key the request.
    static void OnAddressParsed(int ok, const wchar_t* address, const wchar_t* city, int32_t key, void* user);

    // Address requests still unanswered (for tests).
    size_t GetPendingAddressCount();

private:
    struct Entry {
        int handle = 0;
        int records = 1;  // the store's records of this id
        _tagGPSVehicleAlarm record{};
    };
    void OnAddressReady(int32_t key, bool ok, const std::wstring& address);

    std::mutex m_lock; // the maps below
    std::unordered_map<AlarmIdKey, Entry, AlarmIdHash> m_records;
    std::map<int, AlarmIdKey> m_handles;
    // Address requests: key -> the alarm asked for.
    std::map<int32_t, _tagGPSVehicleAlarm> m_pending;
    int32_t m_lastKey = 0;
    wnd::TargetId m_mapPane = wnd::kNoTarget;
    CMainThreadRelay m_relay;
};
