// The I/O fault time window.
#include "tarvenor/alarm/io_time/dlg_juxa_io_time.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/settings/config_ini.h"
#include "tarvenor/alarm/io_time/dlg_juxa_io_time_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// Lets the user edit one number of hours and saves it. RunJuxaIOTimeDialog drives the sequence:
// the constructor creates the controls, OnInitDialog fills and places them, and OnOK stores the
// text and ends the modal loop. Conversion between text and setting is left to CJuxaIOTimeRules,
// so this code holds no number itself.
constexpr int kIOTimeTextOk = 10001;
constexpr int kIOTimeTextSaved = 10010;
const wxSize kIOTimeSize(260, 130);
const wxSize kIOTimeEditSize(120, -1);
const wxSize kIOTimeButtonSize(80, 26);
constexpr int kIOTimeMargin = 20;

CConfigPelquinINI& IOTimeSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace

CDlgJuxaIOTime::CDlgJuxaIOTime(wxWindow* parent)
{
    Create(parent, kIOTimeSize, kTemplateId);
    m_hours = new wxTextCtrl(this, kIdHours, wxString(), wxPoint(kIOTimeMargin, kTitleHeight + kIOTimeMargin),
                             kIOTimeEditSize, 0, wxTextValidator(wxFILTER_DIGITS));
    // Matches the number of digits Parse reads, so nothing the user can type is dropped on saving.
    m_hours->SetMaxLength(CJuxaIOTimeRules::kMaxDigits);
    m_ok = new CCxButton(this, IDOK);
}

bool CDlgJuxaIOTime::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(L"IO报警状态时间配置");
    // ChangeValue, unlike SetValue, sends no text event while the window is being filled.
    m_hours->ChangeValue(wxString(CJuxaIOTimeRules::Load(IOTimeSettings())));
    m_ok->SetImages();
    // A button left without a usable width gets a fixed size here, before Move below computes its
    // position from that size.
    if (m_ok->GetSize().x < 4)
        m_ok->SetSize(kIOTimeButtonSize);
    m_ok->SetButtonText(wxString(CLanguage::GetInstance()->GetString(kIOTimeTextOk)));
    const wxSize client = GetClientSize();
    m_ok->Move(client.x - kIOTimeMargin - m_ok->GetSize().x, client.y - kIOTimeMargin - m_ok->GetSize().y);
    return true;
}

void CDlgJuxaIOTime::OnOK()
{
    // An emptied edit is stored as 0.
    CJuxaIOTimeRules::Store(IOTimeSettings(), m_hours->GetValue().ToStdWstring());
    ShowMsgTipById(kIOTimeTextSaved, std::wstring(), kMsgTipNotice);
    EndDialog(IDOK);
}

int RunJuxaIOTimeDialog(wxWindow* parent)
{
    CDlgJuxaIOTime dialog(parent);
    CAppUiContext* context = CAppUiContext::GetInstance();
    context->BeginModalPopup(&dialog, true, true);
    dialog.CentreOnParent();
    const int result = RunModal(dialog).Code();
    context->EndModalPopup(&dialog);
    return result;
}
