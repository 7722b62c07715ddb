#pragma once
// One device's data-flow use and limits: read when the window opens,
// written back by OK; clearing the statistics and correcting this month's
// use sit behind buttons created hidden. Every command handle is released
// after its answer and when the window goes.
#include "base/device_setting_records.h"
#include "controls/dialogs/dlg_popup_base.h"

#include <cstdint>
#include <string>

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class CCxTextButton;
struct _tagMngCmdMsg;

class CDlgDev3gConfig : public CDlgPopupBase {
public:
    enum { kTemplateId = 237 };
    enum {
        IDC_MONITOR = 1281,
        IDC_STATUS = 1282,
        IDC_TODAY = 1000,
        IDC_MONTH = 1001,
        IDC_REMAIN = 1002,
        IDC_DAYS = 1004,
        IDC_MONTH_LIMIT = 1005,
        IDC_DAY_LIMIT = 1006,
        IDC_SETTLEMENT = 1007,
        IDC_DAY_THRESHOLD = 1008,
        IDC_MONTH_THRESHOLD = 1009,
        IDC_DAY_WARNING = 1403,
        IDC_MONTH_WARNING = 1404,
        IDC_CLEAR = 1014,
        IDC_ADJUST = 1015,
        IDC_REFRESH = 3,
    };
    enum : uint32_t {
        UM_FLOW_READ_RESULT = 0x2501,
        UM_FLOW_SET_RESULT = 0x2502,
        UM_FLOW_CLEAR_RESULT = 0x2503,
    };

    explicit CDlgDev3gConfig(wxWindow* parent);
    ~CDlgDev3gConfig() override;
    void SetDevice(long device) { m_device = device; }
    // Tests: the record as last read, the status line, the busy state.
    const _tagNetFlowParam& GetRecord() const { return m_record; }
    wxString GetStatusText() const;
    bool IsBusy() const { return m_busy; }
    // Today's date for the days to the settlement day (tests fix it).
    void SetToday(int year, int month, int day);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::string Idno() const;
    void StartRead();
    void SetBusy(bool busy);
    void ApplyMonitoringRule();
    void ShowRecord();
    void PaintWarnings();
    void OnClear();
    void OnAdjust();
    LRESULT OnRead(_tagMngCmdMsg* message);
    LRESULT OnSet(_tagMngCmdMsg* message);
    LRESULT OnCleared(_tagMngCmdMsg* message);

    wxChoice* m_monitor = nullptr;
    wxTextCtrl* m_edits[10] = {};
    wxCheckBox* m_dayWarning = nullptr;
    wxCheckBox* m_monthWarning = nullptr;
    CCxTextButton* m_buttons[5] = {};   // clear, adjust, OK, refresh, cancel
    wxStaticText* m_status = nullptr;
    long m_device = 0;
    void* m_readHandle = nullptr;
    void* m_setHandle = nullptr;
    void* m_clearHandle = nullptr;
    _tagNetFlowParam m_record{};
    bool m_busy = false;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};
