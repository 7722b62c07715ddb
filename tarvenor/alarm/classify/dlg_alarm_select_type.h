#pragma once
// The modal alarm-type picker of a class: "(none)" and every alarm type the
// other classes have not taken. The caller opens it between
// CAppUiContext::BeginModalPopup and EndModalPopup.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/alarm/classify/alarm_classify_rules.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

class CCxTextButton;
class CXListCtrl;

class CDlgAlarmSelectType : public CDlgPopupBase {
public:
    enum { kTemplateId = 506 };
    enum ControlId : int { IDC_TYPE_LIST = 1594, IDC_OK = 1, IDC_CANCEL = 2 };

    // types: the alarm-type map to offer; leaveOut: the other classes' types;
    // current: the class's type (0 none).
    CDlgAlarmSelectType(wxWindow* parent, const std::map<int, _tagAlarmTypeName>& types, const std::set<int>& leaveOut,
                        int current);
    ~CDlgAlarmSelectType() override;

    // The chosen type after OK (the current one until then).
    int GetType() const { return m_type; }

    CXListCtrl* GetList() const { return m_list; }
    const std::vector<alarm_classify::PickerRow>& GetRows() const { return m_rows; }

    // Opens the picker modally for a class of the program's alarm classes:
    // the chosen type, or nothing after Cancel.
    static std::optional<int> Pick(wxWindow* parent, const std::map<int, _tagAlarmTypeName>& types,
                                   const std::set<int>& leaveOut, int current);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    void LayoutControls();

    std::map<int, _tagAlarmTypeName> m_types;
    std::set<int> m_leaveOut;
    int m_type = 0;
    std::vector<alarm_classify::PickerRow> m_rows;
    CXListCtrl* m_list = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
