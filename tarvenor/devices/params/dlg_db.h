#pragma once
// The JT808 panel host: a modal popup that makes the JT808 panel of a page
// kind inside itself, hands it the vehicle, alarm records and check-post
// record, lends it its loading overlay, and carries the panel's answers into
// the alarm store (0x3406) and the check-post list (0x3417). Its decisions
// are in dlg_db_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/params/dlg_db_rules.h"

class CAlarmDataManager;
class CCheckPostList;
class CDlgLoading;
class CDlgPaneEvent;
class Jt808PanelEvent;

class CDlgDB : public CDlgPopupBase {
public:
    enum { kTemplateId = 412 };
    enum Message : uint32_t {
        UM_PANEL_CREATE = 0x3001,
        UM_PANEL_ALARM_STATE = 0x3406,
        UM_PANEL_CHECKPOST_ANSWER = 0x3417,
        UM_PANEL_CHECKPOST_VOICE = 0x3421,
        UM_PANEL_IGNORED_1 = 0x341B,
        UM_PANEL_IGNORED_2 = 0x341C,
    };
    enum : uint32_t { TIMER_PANEL_READY = 1 };
    static constexpr uint32_t kPanelReadyDelayMs = 100;

    // alarms, checkPosts: null for the program's stores.
    CDlgDB(int kind, wxWindow* parent, CAlarmDataManager* alarms = nullptr, CCheckPostList* checkPosts = nullptr);
    ~CDlgDB() override;

    void SetVehicleId(int vehicleId) { m_rules.SetVehicleId(vehicleId); }
    // Copies the 596-byte record.
    void SetCheckPostRecord(const _tagCheckPostPanelRecord& record) { m_rules.SetCheckPostRecord(record); }
    void SetCheckPostIndex(int index) { m_rules.SetCheckPostIndex(index); }
    void AppendAlarmRecords(const _tagGPSVehicleAlarm* records, int count) { m_rules.AppendAlarmRecords(records, count); }
    void SetAlarmRecords(const _tagGPSVehicleAlarm* records, int count) { m_rules.SetAlarmRecords(records, count); }
    // The event pane whose alarm list a state report marks dirty (none: the main window's).
    void SetEventPane(CDlgPaneEvent* pane);

    // Runs the window modally; afterwards GetReportedState() is the last
    // state flag the panel reported (0: none).
    ModalResult DoModal() { return RunModal(*this); }
    int GetReportedState() const { return m_rules.GetReportedState(); }

    const CDlgDBRules& GetRules() const { return m_rules; }
    // The panel's handle (0 while none) and the window it lives in.
    long GetPanelHandle() const { return m_panel; }
    wxWindow* GetPanelHost() const { return m_body; }
    CDlgLoading* GetLoading() const { return m_loading; }
    int GetPanelWidth() const { return m_panelWidth; }
    int GetPanelHeight() const { return m_panelHeight; }

    // The panel's overlay callback: user is the window's target id.
    static void OverlayCallback(void* user, int* show);

protected:
    int OnCreateHook() override;
    bool OnInitDialog() override;
    void OnTimerTick(uint32_t id) override;

private:
    void BindMessages();
    void CreatePanel();
    void OnPanelEvent(Jt808PanelEvent& event);
    void OnAlarmState(int flag);
    void OnCheckPostAnswer(const char* answer);

    CDlgDBRules m_rules;
    CAlarmDataManager& m_alarms;
    CCheckPostList& m_checkPosts;
    CDlgPaneEvent* m_pane = nullptr;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    long m_panel = 0;
    bool m_overlayWanted = false; // what the panel last asked of the overlay
    bool m_panelCreated = false; // Dll_CreateWindow was called (it may have failed)
    wxWindow* m_body = nullptr; // child window below the title bar; the panel's parent
    CDlgLoading* m_loading = nullptr; // child top-level window, destroyed with this one
};
