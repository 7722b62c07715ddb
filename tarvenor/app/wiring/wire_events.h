#pragma once
// What the work area gives the event pane and the map container when it
// creates them: the alarm store, the media list and the check-post list as
// the pane's tab rows, the main window's windows as the pane's host, and the
// picture grid and alarm marker positions as the container's parts. The
// adapters are public so that tests can put them over stores of their own.
#include "tarvenor/fleet/event_pane/event_pane_sources.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"

#include <memory>

class CAlarmDataManager;
class CCaptureRecordList;
class CCheckPostList;
class CMelbrantDlg;
class IMapPaneActions;

namespace wiring {

class CAlarmStoreRows : public event_pane::IAlarmRows {
public:
    explicit CAlarmStoreRows(CAlarmDataManager& store) : m_store(store) {}

    void InitAlarmList(CXListCtrl* list) override;
    int GetAlarmCount() override;
    std::wstring GetAlarmCellText(int row, int column) override;
    void SetAlarmCellText(int row, int column, const std::wstring& text) override;
    bool IsShielded(const _tagGPSVehicleAlarm& record) override;
    void AddAlarm(const _tagGPSVehicleAlarm* record, const _tagGPSVehicleGps* received) override;
    void RemoveAlarmAt(int row) override;
    void RemoveHandledAlarms() override;
    void ClearAlarms() override;
    bool UpdateAlarmState(wnd::MessagePayload& alarmId, int flags) override;
    void LocateAlarm(int row) override;
    void HandleAlarm(int row) override;
    void ShowAlarmMenu(int row, wxWindow* parent) override;
    void OpenLinkageSetup(int row, wxWindow* parent) override;

private:
    CAlarmDataManager& m_store;
};

class CCaptureListRows : public event_pane::ICaptureRows {
public:
    explicit CCaptureListRows(CCaptureRecordList& list) : m_list(list) {}

    void InitColumns(CXListCtrl* list) override;
    int GetCount() override;
    std::wstring GetCellText(int row, int column) override;
    void ShowContextMenu(int row, wxWindow* parent) override;
    void Activate(int row) override;
    void PlayRecordingFile(int row) override;
    void OpenContainingFolder(int row) override;
    void OpenAlarmAction(int row) override;
    void StopEntryRecording(int row) override;
    void RemoveAt(int row) override;
    void PurgeFinished() override;
    void SetViewTarget(wnd::TargetId target, uint32_t message) override;
    void ReleaseViewTarget(wnd::TargetId target) override;

private:
    CCaptureRecordList& m_list;
};

class CCheckPostListRows : public event_pane::ICheckPostRows {
public:
    explicit CCheckPostListRows(CCheckPostList& list) : m_list(list) {}

    void InitColumns(CXListCtrl* list) override;
    int GetCount() override;
    std::wstring GetCellText(int row, int column) override;
    bool HasUnanswered() override;
    void Add(std::unique_ptr<_tagCheckPostRecord> record) override;
    void RemoveAt(int row) override;
    void RemoveAll() override;
    void SetViewTarget(wnd::TargetId target) override;
    void ReleaseViewTarget(wnd::TargetId target) override;
    void OpenMessage(int row) override;
    void ShowMenu(int row, wxWindow* parent) override;
    void OpenVoiceSettings(wxWindow* parent) override;

private:
    CCheckPostList& m_list;
};

// The pane's host: the application's main window (none: nothing opens).
class CMainWindowEventHost : public event_pane::IEventPaneHost {
public:
    void ShowAlarmClassify() override;
    void OpenAlarmHandleReport(int row) override;
    void OpenAlarmDeal(int row) override;
    void ShowChuanPlatform(int userId) override;
    void OpenAlarmQuery(wxWindow* topLevel) override;
    void ListenToAlarm(int row) override;
    void SnapshotOfAlarm(int row) override;
    void ShieldAlarmType(int row) override;
    void SelectAlarmDevice(int row) override;
    void SendTextToAlarm(int row) override;
    void ReloadAlarmDeal(int index) override;
};

// The program's: over the process-wide stores, for the program's life.
event_pane::EventPaneSources ProgramEventPaneSources();
// The defaults with the picture grid and the alarm markers' positions.
mapcontainer::MapContainerServices ProgramMapContainerServices();
// The maps' actions that reach the main window and the windows it opens;
// the main window installs them while its bars exist.
std::unique_ptr<IMapPaneActions> MakeMapPaneActions(CMelbrantDlg& main);

} // namespace wiring
