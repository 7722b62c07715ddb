#pragma once
// The device pane: the operator's groups, vehicles and channels in a check-box
// tree, kept current from the status channel (online changes with the
// ancestors' counters and a batched re-sort), reloaded on the server's
// device-change notice, and the tree's notifications (selection, double
// click, drag, ticks, right click, the recording hint).
//
// Library callbacks carry the pane's target id and only post; everything
// that touches the tree runs on the main thread.
#include "controls/window/message_window.h"
#include "tarvenor/fleet/device_pane/online_change.h"
#include "tarvenor/fleet/device_pane/resort_queue.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class CDGTreeCtrl;
class CDlgDevCombobox;
class CTaskDevDown;
namespace devcmd {
class CPaneDevCommands;
class CPaneDevEntries;
}
namespace devpane {
class IDevicePaneHost;
}
class wxImageList;
class wxTipWindow;
struct CTreeItemNode;
struct _tagGPSVehicleAlarm;

class CDlgPaneDev : public wnd::CMessageWindowT<wxPanel> {
public:
    static constexpr int kTreeId = 1001;

    // Periods of the pane's timers; tests shorten them. resortMs 0 reads
    // setting 108.
    struct Timings {
        uint32_t resortMs = 0;
        uint32_t reloadDelayMs = 10000;
        uint32_t loaderPollMs = 100;
        uint32_t reloadPollMs = 200;
        uint32_t firstSubscriptionMs = 500;
    };
    static void SetTimings(const Timings& timings);
    // Re-arms the running re-sort timer with the current timings.
    void ApplyTimings();

    // host: what the pane asks of the program around it (device_pane_host.h);
    // a pane made without one has no main window.
    CDlgPaneDev(wxWindow* parent, std::unique_ptr<devpane::IDevicePaneHost> host);
    explicit CDlgPaneDev(wxWindow* parent);
    ~CDlgPaneDev() override;
    bool Destroy() override;

    // After login, once; a second call only sets the check boxes again.
    void Start();
    void LoadDevInfo();
    void InitGPSSubscription(int withStatusDownload);
    // An online (type 17) or offline alarm record.
    void ApplyOnlineChange(const _tagGPSVehicleAlarm& record);
    // The devices of a vehicle changed: the old vehicle's item shows the new one.
    void ApplyRelationChange(long oldVehicle, long newVehicle);
    void UpdateDeviceListStatus(const std::set<int>& vehicleIds);
    void RefreshCityTexts(const std::set<int>& deviceIds);
    // The vehicle's tree item shows another image than its state gives.
    bool IsTreeIconStale(int vehicleId) const;
    void RefreshVehicleQueued(long vehicle);
    void SelectVehicleItem(int vehicleId);
    void SelectVehicleItemAlways(int vehicleId);

    int GetSendMsgFlag() const;
    void SetSendMsgFlag(int flag);
    void ResetSendMsgState();
    bool IsMode18() const;

    // Commands (WM_COMMAND): applied to the tree's selection; false for an
    // id the pane does not know. The tree's right click shows the item's
    // menu at the cursor and runs the chosen command.
    bool RunCommand(int commandId);
    // A command for a vehicle other windows name (the map's device entries),
    // on its device of that index (0 or 1), whatever the tree selects.
    bool RunVehicleCommand(int commandId, long vehicle, int deviceIndex);
    void ShowTreeMenu(CTreeItemNode* item);
    devcmd::CPaneDevCommands& Commands() { return *m_commands; }
    // A request the commands queued for the real-time vehicle list.
    void NoteRealEvent(int kind, int id, int remove) { m_lastRealEvent = {kind, id, remove}; }

    CDGTreeCtrl* GetTree() const { return m_tree; }
    CDlgDevCombobox* GetPicker() const { return m_picker; }
    devpane::IDevicePaneHost* Host() const { return m_host.get(); }
    bool IsSubscriptionReady() const { return m_subscriptionReady; }
    size_t GetResortQueueSize() const { return m_resort.Size(); }
    bool IsReloadRunning() const;
    int GetLastSelectedVehicle() const { return m_lastVehicleId; }
    int GetResortDrains() const { return m_resortDrains; }
    int GetDoubleClicks() const { return m_doubleClicks; }
    // The last request the pane queued for the real-time vehicle list.
    struct RealEvent {
        int kind = 0;
        int id = 0;
        int remove = 0;
        bool operator==(const RealEvent&) const = default;
    };
    RealEvent GetLastRealEvent() const { return m_lastRealEvent; }
    // The tip of the recording hint (null while none is shown).
    wxTipWindow* GetRecordTip() const { return m_tip.get(); }

    // Library callbacks (library threads): they post to the pane's target id.
    static void OnStatusRecords(const _GPSVehicleState* records, const int8_t* online, int count, void* user);
    static void OnDeviceChange(int kind, void* user);
    static void OnDevStatusDown(int kind, const void* record, void* user);

private:
    void InitTree();
    void CreatePicker();
    void BindMessages();
    void OnTimerTick(uint32_t id) override;
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnDestroyPane();
    void OnDeviceChangeNotice();
    void DrainResortQueue();
    void OnDevicesReloaded(bool withEditionHook);
    LRESULT OnTreeNotify(LPARAM record);
    LRESULT OnDragStart(CTreeItemNode* item, LPARAM request);
    void OnCheckToggled(CTreeItemNode* item, LPARAM state);
    void OnSelectionChanged(CTreeItemNode* item);
    LRESULT OnDoubleClick(CTreeItemNode* item, const wxPoint& point);
    void OnHover(CTreeItemNode* item, const wxPoint& point);
    void MoveAncestorCounters(CTreeItemNode* item, bool online);
    void StopStatusDownload();
    void DeleteReloadTask();
    uint32_t ResortPeriod() const;

    CDGTreeCtrl* m_tree = nullptr;
    CDlgDevCombobox* m_picker = nullptr; // child window
    std::unique_ptr<wxImageList> m_images;
    wxWeakRef<wxTipWindow> m_tip;
    CTreeItemNode* m_tipItem = nullptr; // the channel the tip was shown for
    // Read by the status pass before every record; shared with the
    // callback through the pane's gate (online_change.h), never by pointer.
    std::shared_ptr<std::atomic<intptr_t>> m_statusGate;
    wnd::TargetId m_gateId = 0;
    void* m_statusChannel = nullptr;
    void* m_statusDown = nullptr;
    int m_itemUpdate = 0;
    int m_loading = 0;
    bool m_subscriptionReady = false;
    bool m_started = false;
    bool m_destroyed = false;
    devpane::CResortQueue m_resort;
    int m_lastVehicleId = 0;
    int m_resortDrains = 0;
    int m_doubleClicks = 0;
    RealEvent m_lastRealEvent;
    mutable std::mutex m_reloadLock;
    std::unique_ptr<CTaskDevDown> m_reload;
    std::unique_ptr<devpane::IDevicePaneHost> m_host;
    std::unique_ptr<devcmd::CPaneDevEntries> m_entries;
    std::unique_ptr<devcmd::CPaneDevCommands> m_commands;
};
