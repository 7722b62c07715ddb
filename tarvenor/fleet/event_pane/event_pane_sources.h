#pragma once
// What the event pane shows and opens that lives above the fleet view: the
// rows of its alarm, media and check-post tabs, and the windows its commands
// open. The window that creates the pane gives them; each must outlive it.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <memory>
#include <string>

class CXListCtrl;
class wxWindow;
struct _tagCheckPostRecord;
struct _tagGPSVehicleAlarm;
struct _tagGPSVehicleGps;

namespace wnd {
class MessagePayload;
}

namespace event_pane {

// The alarm tab: the alarm store's rows, newest first.
class IAlarmRows {
public:
    virtual ~IAlarmRows() = default;
    virtual void InitAlarmList(CXListCtrl* list) = 0;
    virtual int GetAlarmCount() = 0;
    virtual std::wstring GetAlarmCellText(int row, int column) = 0;
    // Puts text into a cell of a row over the text its alarm gives.
    virtual void SetAlarmCellText(int row, int column, const std::wstring& text) = 0;
    // Whether the user's alarm shield hides the record's alarm type.
    virtual bool IsShielded(const _tagGPSVehicleAlarm& record) = 0;
    virtual void AddAlarm(const _tagGPSVehicleAlarm* record, const _tagGPSVehicleGps* received) = 0;
    // The row goes, and its alarm's map markers with it.
    virtual void RemoveAlarmAt(int row) = 0;
    virtual void RemoveHandledAlarms() = 0;
    virtual void ClearAlarms() = 0;
    // The operator's marks (flags) of the alarm whose id the payload
    // carries; false when it carries none.
    virtual bool UpdateAlarmState(wnd::MessagePayload& alarmId, int flags) = 0;
    // A click, a double click and the row menu (-1: no row); the menu's
    // command goes to parent as a WM_COMMAND.
    virtual void LocateAlarm(int row) = 0;
    virtual void HandleAlarm(int row) = 0;
    virtual void ShowAlarmMenu(int row, wxWindow* parent) = 0;
    // The linkage setup of the row's vehicle and alarm type, over parent.
    virtual void OpenLinkageSetup(int row, wxWindow* parent) = 0;
};

// The media tab: the captures and local recordings. The entry actions do
// nothing for a row out of range.
class ICaptureRows {
public:
    virtual ~ICaptureRows() = default;
    virtual void InitColumns(CXListCtrl* list) = 0;
    virtual int GetCount() = 0;
    virtual std::wstring GetCellText(int row, int column) = 0;
    // The row menu (-1: none); its command goes to parent as a WM_COMMAND.
    virtual void ShowContextMenu(int row, wxWindow* parent) = 0;
    // A double click: a picture is shown, a recording played.
    virtual void Activate(int row) = 0;
    virtual void PlayRecordingFile(int row) = 0;
    virtual void OpenContainingFolder(int row) = 0;
    virtual void OpenAlarmAction(int row) = 0;
    virtual void StopEntryRecording(int row) = 0;
    // Recordings still being written stay listed.
    virtual void RemoveAt(int row) = 0;
    virtual void PurgeFinished() = 0;
    // Where changes are told (message without values, from any thread).
    virtual void SetViewTarget(wnd::TargetId target, uint32_t message) = 0;
    virtual void ReleaseViewTarget(wnd::TargetId target) = 0;
};

// The check-post tab: the platform's check-post queries with their answers.
class ICheckPostRows {
public:
    virtual ~ICheckPostRows() = default;
    virtual void InitColumns(CXListCtrl* list) = 0;
    virtual int GetCount() = 0;
    virtual std::wstring GetCellText(int row, int column) = 0;
    virtual bool HasUnanswered() = 0;
    // Any thread (the query's records arrive on the library's thread).
    virtual void Add(std::unique_ptr<_tagCheckPostRecord> record) = 0;
    virtual void RemoveAt(int row) = 0;
    virtual void RemoveAll() = 0;
    // Changes are posted to target as UM_CHECK_POST_CHANGED (wParam the row, -1 all).
    virtual void SetViewTarget(wnd::TargetId target) = 0;
    virtual void ReleaseViewTarget(wnd::TargetId target) = 0;
    // A double click: an unanswered row's answer window opens.
    virtual void OpenMessage(int row) = 0;
    // The row menu; its command goes to parent as a WM_COMMAND.
    virtual void ShowMenu(int row, wxWindow* parent) = 0;
    // The voice settings of the queries, modal over parent.
    virtual void OpenVoiceSettings(wxWindow* parent) = 0;
};

// The main window's windows the pane's commands open; without a main
// window they do nothing.
class IEventPaneHost {
public:
    virtual ~IEventPaneHost() = default;
    virtual void ShowAlarmClassify() = 0;
    // row: the alarm list's selected row (-1: none).
    virtual void OpenAlarmHandleReport(int row) = 0;
    virtual void OpenAlarmDeal(int row) = 0;
    // The platform window on a platform user.
    virtual void ShowChuanPlatform(int userId) = 0;
    // The alarm query, over the pane's top-level window.
    virtual void OpenAlarmQuery(wxWindow* topLevel) = 0;
    // Of the alarm at the row (-1: none): listening to its vehicle's
    // positioning device through the camera pane's voice page, and one
    // snapshot of its vehicle's first channel in the snapshot queue.
    virtual void ListenToAlarm(int row) = 0;
    virtual void SnapshotOfAlarm(int row) = 0;
    // Of the alarm at the row (-1: none): its type key joins the user's
    // alarm shield when an alarm plug-in names it; its vehicle is selected
    // in the device tree; the text window opens on its device.
    virtual void ShieldAlarmType(int row) = 0;
    virtual void SelectAlarmDevice(int row) = 0;
    virtual void SendTextToAlarm(int row) = 0;
    // The alarm list changed under the alarm handling window: it shows the
    // alarm at index again (clamped to the list), when it is open.
    virtual void ReloadAlarmDeal(int index) = 0;
};

struct EventPaneSources {
    IAlarmRows& alarms;
    ICaptureRows& captures;
    ICheckPostRows& checkPosts;
    IEventPaneHost& host;
};

} // namespace event_pane
