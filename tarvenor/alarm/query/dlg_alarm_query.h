#pragma once
// The alarm history query window: devices, a time range, an alarm type and a
// handling state in; the server's matching alarm records page by page out,
// with ticking, batch handling in the JT808 alarm-handling window and the
// spreadsheet export. The query runs as a task polled on timer 1; closing
// hides the window. Its decisions are in alarm_query_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/alarm/query/alarm_query_rules.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCxTextButton;
class CResSearchList;
class CTaskAlarmQuery;
class wxChoice;
class wxDatePickerCtrl;
class wxStaticText;
class wxTimePickerCtrl;

class CDlgAlarmQuery : public CDlgPopupBase {
public:
    enum { kTemplateId = 495 };
    enum ControlId : int {
        IDC_LIST = 1594,
        IDC_DEVICE_BUTTON = 1834,
        IDC_DEVICE_LABEL = 1835,
        IDC_BEGIN_DATE = 1222,
        IDC_BEGIN_TIME = 1224,
        IDC_END_DATE = 1223,
        IDC_END_TIME = 1225,
        IDC_STATE = 1821,
        IDC_TYPE = 1833,
        IDC_QUERY = 1226,
        IDC_FIRST = 1827,
        IDC_PREVIOUS = 1756,
        IDC_NEXT = 1217,
        IDC_LAST = 1218,
        IDC_PAGE_LIST = 1828,
        IDC_PAGE_LABEL = 1829,
        IDC_SELECT_ALL = 1831,
        IDC_INVERT = 1715,
        IDC_BATCH = 1832,
        IDC_EXPORT = 1841,
        // Labels of the begin, end, type and state fields.
        IDC_BEGIN_LABEL = 1836,
        IDC_END_LABEL = 1837,
        IDC_TYPE_LABEL = 1838,
        IDC_STATE_LABEL = 1839,
    };
    enum : uint32_t { TIMER_QUERY = 1 };
    static constexpr uint32_t kFirstPollMs = 300;
    static constexpr uint32_t kNextPollMs = 200;

    // The batch handling: the JT808 alarm-handling window run modally on the
    // ticked records; the state it reported (0 none).
    using BatchHandler =
        std::function<int(wxWindow* parent, const std::vector<_tagGPSVehicleAlarm>& records)>;

    // What the window reads and opens besides its own controls; the defaults
    // are the program's model, plug-ins, store and windows.
    struct Environment {
        // The device chooser: the picked vehicle ids, none when cancelled.
        std::function<std::optional<std::vector<int>>(wxWindow* parent)> chooseVehicles;
        std::function<int()> vehicleCount;
        alarm_query::DeviceSource devices;
        std::function<std::vector<_tagAlarmTypeName>()> alarmTypes;
        alarm_query::RowSource rows;
        // A handled record is marked handled in the alarm store.
        std::function<void(const _tagGPSVehicleAlarm& record)> markHandled;
        std::function<std::wstring(int code)> errorText;
        std::function<int()> pageSize;
        std::function<bool()> showPlate;
        // The program's batch handling, connected or not when it runs.
        BatchHandler handleBatch;
        static Environment Default();
    };

    // The program's batch handling, which the composition root connects;
    // without one the batch button only logs.
    static void SetBatchHandler(BatchHandler handler);

    explicit CDlgAlarmQuery(wxWindow* parent, Environment environment = Environment::Default());
    ~CDlgAlarmQuery() override;

    // The query button: stops a running query, else checks and starts page 0.
    void OnQueryButton();
    void OnChooseDevices();
    void OnPageMove(alarm_query::PageMove move);
    void OnPageChosen(int page);
    void SelectAll();
    void InvertSelection();
    void OnBatchHandle();
    void OnExport();

    // State and controls, for tests and automation.
    bool IsQuerying() const { return m_task != nullptr; }
    int GetPageIndex() const { return m_page; }
    int GetPageSize() const { return m_pageSize; }
    int GetTotal() const { return m_total; }
    const std::vector<int>& GetChosenVehicles() const { return m_vehicles; }
    const std::vector<_tagGPSVehicleAlarm>& GetRowRecords() const { return m_records; }
    const std::vector<alarm_query::TypeItem>& GetTypeItems() const { return m_types; }
    const std::vector<alarm_query::DeviceSlot>& GetDeviceSlots() const { return m_devices; }
    const std::wstring& GetLastMessage() const { return m_lastMessage; }
    CResSearchList* GetList() const { return m_list; }
    CCxTextButton* GetButton(int id) const;
    wxChoice* GetChoice(int id) const;
    wxDatePickerCtrl* GetDate(int id) const;
    wxTimePickerCtrl* GetTime(int id) const;
    wxStaticText* GetLabel(int id) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnTimerTick(uint32_t id) override;

private:
    void BuildControls();
    void ApplyTexts();
    void InitColumns();
    void LayoutControls();
    void OnButton(wxCommandEvent& event);
    void StartQuery(int page);
    void EndQuery();
    void PollQuery();
    void EnableControls(bool enable);
    void ShowPages(const alarm_query::PageView& view);
    void AddRows(const std::vector<_tagGPSVehicleAlarm>& records);
    void ClearRows();
    void ShowMessage(const std::wstring& text);
    SYSTEMTIME PickedTime(int dateId, int timeId) const;

    Environment m_env;
    std::unique_ptr<CTaskAlarmQuery> m_task;
    int m_page = 0;
    int m_pageSize = 200;
    int m_total = 0;
    int m_pages = 0;
    int m_pageFirst = 0;  // page index of the page list's first entry
    std::vector<int> m_vehicles{alarm_query::kAllVehicles};
    std::vector<alarm_query::DeviceSlot> m_devices;
    std::vector<alarm_query::TypeItem> m_types;
    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};
    std::vector<_tagGPSVehicleAlarm> m_records;  // row i's record
    std::wstring m_lastMessage;
    bool m_listRegistered = false;

    CResSearchList* m_list = nullptr;
    CCxTextButton* m_deviceButton = nullptr;
    wxStaticText* m_deviceLabel = nullptr;
    wxStaticText* m_beginLabel = nullptr;
    wxStaticText* m_endLabel = nullptr;
    wxStaticText* m_typeLabel = nullptr;
    wxStaticText* m_stateLabel = nullptr;
    wxDatePickerCtrl* m_beginDate = nullptr;
    wxTimePickerCtrl* m_beginTime = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxTimePickerCtrl* m_endTime = nullptr;
    wxChoice* m_state = nullptr;
    wxChoice* m_type = nullptr;
    CCxTextButton* m_query = nullptr;
    CCxTextButton* m_first = nullptr;
    CCxTextButton* m_previous = nullptr;
    CCxTextButton* m_next = nullptr;
    CCxTextButton* m_last = nullptr;
    wxChoice* m_pageList = nullptr;
    wxStaticText* m_pageLabel = nullptr;
    CCxTextButton* m_selectAll = nullptr;
    CCxTextButton* m_invert = nullptr;
    CCxTextButton* m_batch = nullptr;
    CCxTextButton* m_export = nullptr;
};
