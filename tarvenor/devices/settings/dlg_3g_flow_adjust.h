#pragma once
// Asks for a corrected figure of this month's data-flow use and sends its
// integer part; closes with IDOK after the answer.
#include "controls/dialogs/dlg_popup_base.h"

#include <cstdint>

class wxTextCtrl;
class CCxTextButton;
struct _tagMngCmdMsg;

class CDlg3gFlowManualAdjust : public CDlgPopupBase {
public:
    enum { kTemplateId = 258 };
    enum { IDC_VALUE = 1000, IDC_LABEL = 1304, IDC_UNIT = 1305 };
    enum : uint32_t { UM_FLOW_ADJUST_RESULT = 0x2504 };

    explicit CDlg3gFlowManualAdjust(wxWindow* parent);
    ~CDlg3gFlowManualAdjust() override;
    void SetDevice(long device) { m_device = device; }
    void SetMonthUsed(float value) { m_monthUsed = value; }
    bool IsAdjusted() const { return m_adjusted; }
    wxString GetValueText() const;
    bool IsPending() const { return m_handle != nullptr; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    LRESULT OnAdjusted(_tagMngCmdMsg* message);

    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    void* m_handle = nullptr;
    long m_device = 0;
    bool m_adjusted = false;
    float m_monthUsed = 0;
    wxTextCtrl* m_value = nullptr;
};
