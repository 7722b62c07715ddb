#pragma once
// What the alarm store asks of windows and of the map markers: the alarm
// handling window, the device pane, the map pane, the alarm picture, report
// and dispatch windows, and the marker manager. The program's windows answer
// through an implementation of this interface, which has to give every
// answer; CNoAlarmStoreLinks answers "not there" and does nothing (the
// store's own while none is installed). Main thread only.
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
    virtual void AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received) = 0;
    virtual void RemoveAlarmMarker(const AlarmIdKey& alarmId) = 0;
    // The marker id of an alarm on the map, 0 when it has none.
    virtual int GetAlarmMarkerId(const _tagGPSVehicleAlarm& record) = 0;

    // The alarm handling window: its target and the row it shows; false
    // while it does not exist.
    virtual bool GetAlarmDealWindow(wnd::TargetId& target, int& index) = 0;
    // The real-time map pane's target (kNoTarget while it does not exist).
    virtual wnd::TargetId GetMapPaneTarget() = 0;
    // The device pane selects the vehicle in its tree.
    virtual void SelectVehicle(int vehicleId) = 0;

    // Windows a double click opens: the alarm picture window, the report
    // page of a custom alarm (sub-type 1 or 2) and the picture of a
    // media-file alarm, fetched and shown.
    virtual bool IsAlarmPictureShown() = 0;
    virtual void ShowAlarmPicture(const _tagGPSVehicleAlarm& record) = 0;
    virtual void ShowReportPage(const _tagGPSVehicleAlarm& record, int subType) = 0;
    virtual void DownloadAndShowPicture(const _tagGPSVehicleAlarm& record) = 0;

    // The dispatch: the vehicle picker (false unless OK), the dispatch window
    // put in mode 1 for the alarm (true when it is visible already), and the
    // window given its targets and shown.
    virtual bool PickVehicles(std::vector<int>& vehicleIds) = 0;
    virtual bool SetDispatchAlarm(const AlarmIdKey& alarmId) = 0;
    virtual void ShowDispatch(const AlarmDispatchTargets& targets) = 0;
};

// No window is there: every answer is "not there", every request does nothing.
class CNoAlarmStoreLinks : public IAlarmStoreLinks {
public:
    void AddAlarmMarker(const _tagGPSVehicleAlarm&, const _tagGPSVehicleGps*) override {}
    void RemoveAlarmMarker(const AlarmIdKey&) override {}
    int GetAlarmMarkerId(const _tagGPSVehicleAlarm&) override { return 0; }
    bool GetAlarmDealWindow(wnd::TargetId&, int&) override { return false; }
    wnd::TargetId GetMapPaneTarget() override { return wnd::kNoTarget; }
    void SelectVehicle(int) override {}
    bool IsAlarmPictureShown() override { return false; }
    void ShowAlarmPicture(const _tagGPSVehicleAlarm&) override {}
    void ShowReportPage(const _tagGPSVehicleAlarm&, int) override {}
    void DownloadAndShowPicture(const _tagGPSVehicleAlarm&) override {}
    bool PickVehicles(std::vector<int>&) override { return false; }
    bool SetDispatchAlarm(const AlarmIdKey&) override { return false; }
    void ShowDispatch(const AlarmDispatchTargets&) override {}
};
