#pragma once
// The program's answers to the alarm store: a thin forwarder from
// IAlarmStoreLinks to the main window's panes and to the alarm markers.
// Made and installed by the main window after login, removed before teardown.
#include "tarvenor/alarm/store/alarm_store_links.h"

class CMelbrantDlg;

class CProgramStoreLinks : public IAlarmStoreLinks {
public:
    explicit CProgramStoreLinks(CMelbrantDlg* mainWindow) : m_main(mainWindow) {}

    void AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received) override;
    void RemoveAlarmMarker(const AlarmIdKey& alarmId) override;
    int GetAlarmMarkerId(const _tagGPSVehicleAlarm& record) override;
    wnd::TargetId GetMapPaneTarget() override;
    // The device pane's tree.
    void SelectVehicle(int vehicleId) override;
    // The alarm handling, picture and report windows (program_store_links_windows_ui.cpp).
    bool GetAlarmDealWindow(wnd::TargetId& target, int& index) override;
    bool IsAlarmPictureShown() override;
    void ShowAlarmPicture(const _tagGPSVehicleAlarm& record) override;
    void ShowReportPage(const _tagGPSVehicleAlarm& record, int subType) override;
    void DownloadAndShowPicture(const _tagGPSVehicleAlarm& record) override;
    // The alarm dispatch (program_store_links_dispatch_ui.cpp).
    bool PickVehicles(std::vector<int>& vehicleIds) override;
    bool SetDispatchAlarm(const AlarmIdKey& alarmId) override;
    void ShowDispatch(const AlarmDispatchTargets& targets) override;

private:
    CMelbrantDlg* m_main;
};
