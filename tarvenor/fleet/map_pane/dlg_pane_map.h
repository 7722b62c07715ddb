#pragma once
// The map pane: one map of the map component in a child window, kept in
// step with the fleet. Three instances exist, told apart by the mode fixed
// at creation (track page, real-time map, record playback). Other windows
// drive it with UM_MAP_COMMAND; the real-time map also answers the fleet
// code through the map pane slot (map_pane_link.h).
#include "components/libmapview/mapview_map.h"
#include "controls/window/message_window.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/mapobj/region_record.h"
#include "tarvenor/fleet/map_pane/map_events.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"

#include <wx/panel.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMapPaneLink;
struct _tagMngCmdMsg;

class CDlgPaneMap : public wnd::CMessageWindowT<wxPanel> {
public:
    CDlgPaneMap(wxWindow* parent, int mode);
    ~CDlgPaneMap() override;

    int GetMode() const { return m_mode; }
    long GetMapHandle() const { return m_map.load(); }
    bool IsMapLoaded() const;
    // The map has loaded and the pane has set it up (overlays, toolbars, markers).
    bool IsReady() const { return m_ready; }
    // The window the map lives in (control 1038).
    wxWindow* GetMapHost() const { return m_mapHost; }

    // Once: starts the creation timer of the mode and sets the toolbars.
    void Start();
    // Any thread: moves a vehicle of this map at once.
    void SetVehicleInfo(long vehicle, double longitude, double latitude, int direction, int image);
    // The area the operator last drew for a vehicle search.
    const _tagGPSMapMarkerEx& GetSearchArea() const { return m_searchArea; }
    // An 8-character marker name at byte 35 of the record: shows that point
    // marker with the text beside its name; its handle, 0 when none.
    long ShowNamedMarkerPoint(const uint8_t* record, const std::wstring& text);
    void DeleteMarkerHandle(long marker);
    void StartTracking(int vehicleId, const std::wstring& longitude, const std::wstring& latitude);
    void StopTracking(int vehicleId);
    bool IsTracking(int vehicleId) const;

    // The command of a map type entry (32962 to 32964).
    void OnMapTypeCommand(int command);

    // The live pane of a mode (main thread), null when none.
    static CDlgPaneMap* FindPane(int mode);

private:
    void BindMessages();
    void OnTimerTick(uint32_t id) override;
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCreationTick(uint32_t id);
    bool CreateMap();
    void OnLoaded();
    void SetToolbars();
    void FreeMap();

    LRESULT OnCommand(WPARAM sub, LPARAM arg, wnd::MessagePayload& payload);
    // Vehicles.
    bool InsertVehicle(MAP_VehicleRecord* record);
    MAP_VehicleRecord* NewRecord(int vehicleId);
    MAP_VehicleRecord* OwnRecord(long entry) const;
    void DeleteRecord(long entry);
    void ShowVehicle(MAP_VehicleRecord* record);
    void UpdateVehicle(MAP_VehicleRecord* record);
    // Alarm markers (sub-command 20): map vehicles with a small handle.
    int InsertAlarmMarker(const mappane::MapAlarmMarkerArgs& args);
    bool DeleteAlarmMarker(long handle);
    // Markers and regions.
    void LocateMarker(int markerId);
    void DrawMarker(const _tagGPSMapMarkerEx& marker);
    void DeleteMarker(int markerId);
    void DrawAllMarkers();
    LRESULT RegionCommand(int sub, const _tagAdministrativeRegions& region);

    // Map events, menus, dispatch, map type (dlg_pane_map_events.cpp).
    void OnMapEvent(int kind, const std::wstring& first, const std::wstring& second, const std::wstring& third);
    bool CreateMarker(int kind, const std::wstring& first, const std::wstring& second, const std::wstring& third,
                      const _tagGPSMapMarkerEx* prepared);
    void AddConfirmedMarker(const _tagGPSMapMarkerEx& marker);
    void ShowMapMenu();
    void SaveView(const std::wstring& first, const std::wstring& second, const std::wstring& third);
    void OnConfigSaved(wnd::MessagePayload& payload);
    void SwitchMapType(int mapType);
    void OnMenuClick(long vehicle, int item, int subItem);
    void OnVehicleMenu(int vehicleId, long vehicle, const mappane::MenuClickSubject& subject, int item, int subItem);
    void OpenVideo(int vehicleId, long vehicleHandle, int channel);
    void OnMenuRefresh(long vehicle);
    void FillStatus(long vehicle, wchar_t* text, int capacity);
    void SendToParent(uint32_t msg, WPARAM wParam, LPARAM lParam);

    // Map component callbacks: the user value is the pane's target id.
    static CDlgPaneMap* FromUser(long user);
    static void OnClickMenuCB(long vehicle, int item, int subItem, long user);
    static void OnMarkerCB(int kind, const wchar_t* first, const wchar_t* second, const wchar_t* third, long user);
    static void OnRefreshCB(int what, long user);
    static void OnMenuRefreshCB(long vehicle, long user);
    static void OnStatusCB(long vehicle, wchar_t* text, int capacity, long user);
    static void OnClickMapCB(long user);
    static void OnConfigResultCB(_tagMngCmdMsg* msg, void* user);

    int m_mode;
    wxPanel* m_mapHost = nullptr;
    std::atomic<long> m_map{0};
    bool m_started = false;
    bool m_ready = false;
    bool m_askInstall = true;
    void* m_configRequest = nullptr;
    _tagGPSMapMarkerEx m_searchArea{};
    std::vector<std::pair<int, long>> m_tracks; // vehicle id, track
    std::map<int, long> m_regions;              // region id, marker
    // Vehicle records the pane made (sub 2, 3), by address.
    std::map<long, std::unique_ptr<MAP_VehicleRecord>> m_records;
    // Every vehicle on the map: handle -> vehicle id (menu clicks name handles).
    std::map<long, int> m_vehicles;
    // Alarm markers: handle -> the record made for it (a key of m_records).
    static constexpr int kMaxAlarmMarkerHandle = 0xFFFFFF;
    std::map<long, long> m_alarmMarkers;
    int m_lastAlarmMarker = 0;
    std::shared_ptr<CMapPaneLink> m_link;
};
