#pragma once
// One class of the alarm class window: the change button with the class's
// title, the class's devices with a check mark each, and the handling text.
// Enter saves the text, sends it as TTS when setting 195 is on, and hands
// the ticked devices' alarms to the panel's JT808 alarm handling window,
// whose answer (0x3406) marks them in the alarm store.
#include "controls/dialogs/dlg_child_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/alarm/classify/alarm_classify_rules.h"
#include "tarvenor/alarm/send/send_msg.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CAlarmClassifyManager;
class CAlarmDataManager;
class CCxLongTextButton;
class CDlgAlarmClassifyOne;
class CDlgLoading;
class wxTextCtrl;

// The class's device list: rows asked of the alarm classes, check boxes
// showing the devices' check marks.
class CXListCtrlClassity : public CXListCtrl {
public:
    CXListCtrlClassity(CDlgAlarmClassifyOne* owner, CAlarmClassifyManager& classes, int cls);
    int GetItemDataV(int item) override;

protected:
    void OnKeyDownEvent(wxKeyEvent& event) override;
    void OnHeaderItemClick(int index) override;

private:
    CDlgAlarmClassifyOne* m_owner;
    CAlarmClassifyManager& m_classes;
    int m_class;
};

class CDlgAlarmClassifyOne : public CDlgChildBase, private alarm_classify::IClassifyPanelSteps {
public:
    enum { kTemplateId = 508 };
    enum ControlId : int { IDC_DEVICE_LIST = 1853, IDC_CHANGE = 1854, IDC_TEXT = 1859 };

    // state: the busy mask and Enter flag of all panels; owner: the class
    // window told of batches (0x410); classes, alarms: null for the program's.
    CDlgAlarmClassifyOne(wxWindow* parent, int cls, alarm_classify::CClassifyState& state, wnd::TargetId owner,
                         CAlarmClassifyManager* classes = nullptr, CAlarmDataManager* alarms = nullptr);
    ~CDlgAlarmClassifyOne() override;

    int GetClassIndex() const { return m_class; }
    // The change button's title and the handling text from the classes and settings.
    void LoadTitleAndText();
    // Follows the class's device count; repaints while shown.
    void RefreshList();
    void EnableChangeButton(bool enable);

    // The first column's click on a row, and the header check box.
    void ToggleRow(int row);
    void ToggleAllRows();

    CXListCtrlClassity* GetList() const { return m_list; }
    CCxLongTextButton* GetChangeButton() const { return m_change; }
    wxTextCtrl* GetTextCtrl() const { return m_text; }
    CDlgLoading* GetLoadingWindow() const { return m_loading; }
    long GetPanelHandle() const { return m_panel; }
    wxWindow* GetPanelHost() const { return m_panelHost; }
    const std::vector<_tagGPSVehicleAlarm>& GetBatch() const { return m_batch; }

    // Who picks a class's type (tests give their own; empty: the picker window).
    using TypePicker = std::function<std::optional<int>(wxWindow* parent, const std::map<int, _tagAlarmTypeName>& types,
                                                        const std::set<int>& otherTypes, int current)>;
    static void SetTypePicker(TypePicker picker);

private:
    void LayoutControls();
    void OnChange();
    void OnEnter();
    void OnPanelResult(intptr_t flags);

    // IClassifyPanelSteps
    void SaveText(const std::wstring& text) override;
    void SendTts(const std::wstring& text) override;
    int CollectAlarms(std::vector<_tagGPSVehicleAlarm>& out) override;
    bool EnsurePanelWindow() override;
    void ShowBusy() override;
    void SendToPanel(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;

    const int m_class;
    alarm_classify::CClassifyState& m_state;
    const wnd::TargetId m_owner;
    CAlarmClassifyManager& m_classes;
    CAlarmDataManager& m_alarms;

    CXListCtrlClassity* m_list = nullptr;
    CCxLongTextButton* m_change = nullptr;
    wxTextCtrl* m_text = nullptr;
    CDlgLoading* m_loading = nullptr;
    // Holds the JT808 window over the list while a batch runs.
    wxWindow* m_panelHost = nullptr;
    CSendMsgPtr m_tts;
    long m_panel = 0;
    std::vector<_tagGPSVehicleAlarm> m_batch;
};
