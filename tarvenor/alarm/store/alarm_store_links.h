#pragma once
// What the alarm store asks of windows and of the map markers: the alarm
// handling window, the device pane, the map pane, the alarm picture, report
// and dispatch windows, and the marker manager. The program's windows answer
// through an implementation of this interface; the base answers "not there"
// and does nothing. Main thread only.
#include "controls/window/target_registry.h"

#include <string>
#include <vector>

struct _tagGPSVehicleAlarm;
struct _tagGPSVehicleGps;
struct AlarmIdKey;

// The dispatch window's targets: the alarm's position in map coordinates,
// millionths of a degree, and the picked vehicles that may take a command.
struct AlarmDispatchTargets {
    int longitude = 0;
    int latitude = 0;
    struct Vehicle {
        int id = 0;
        std::wstring name;
        bool operator==(const Vehicle&) const = default;
    };
    std::vector<Vehicle> vehicles;
};

class IAlarmStoreLinks {
public:
    virtual ~IAlarmStoreLinks() = default;

    // Map markers of alarms.
    virtual void AddAlarmMarker(const _tagGPSVehicleAlarm& /*record*/, const _tagGPSVehicleGps* /*received*/) {}
    virtual void RemoveAlarmMarker(const AlarmIdKey& /*alarmId*/) {}
    // The marker id of an alarm on the map, 0 when it has none.
    virtual int GetAlarmMarkerId(const _tagGPSVehicleAlarm& /*record*/) { return 0; }

    // The alarm handling window: its target and the row it shows; false
    // while it does not exist.
    virtual bool GetAlarmDealWindow(wnd::TargetId& /*target*/, int& /*index*/) { return false; }
    // The real-time map pane's target (kNoTarget while it does not exist).
    virtual wnd::TargetId GetMapPaneTarget() { return wnd::kNoTarget; }
    // The device pane selects the vehicle in its tree.
    virtual void SelectVehicle(int /*vehicleId*/) {}

    // Windows a double click opens.
    virtual bool IsAlarmPictureShown() { return false; }
    virtual void ShowAlarmPicture(const _tagGPSVehicleAlarm& /*record*/) {}
    virtual void ShowReportPage(const _tagGPSVehicleAlarm& /*record*/, int /*subType*/) {}
    virtual void DownloadAndShowPicture(const _tagGPSVehicleAlarm& /*record*/) {}

    // The dispatch: the vehicle picker (false unless OK), the dispatch window
    // put in mode 1 for the alarm (true when it is visible already), and the
    // window given its targets and shown.
    virtual bool PickVehicles(std::vector<int>& /*vehicleIds*/) { return false; }
    virtual bool SetDispatchAlarm(const AlarmIdKey& /*alarmId*/) { return false; }
    virtual void ShowDispatch(const AlarmDispatchTargets& /*targets*/) {}
};
