// The GPS report interval window.
#include "tarvenor/devices/settings/dlg_dev_gps_interval.h"

#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/devices/settings/small_settings_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {
// Shows a modal window around one digits-only edit; OnOK checks the typed text, and the value that
// GetInterval returns changes only after that check has passed.
constexpr int kGpsWidth = 330;
constexpr int kGpsHeight = 170;
constexpr int kGpsEditX = 130;
} // namespace

CDlgDevGpsIntervalSet::CDlgDevGpsIntervalSet(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kGpsWidth, kGpsHeight));
    AddLabel(this, IDC_LABEL, 0, kLabelX, kGpsEditX - kLabelX - 6);
    m_edit = AddEdit(this, IDC_INTERVAL, 0, kGpsEditX, 80);
    // The filter limits the characters but not the size of the number: 9999 can still be typed, so
    // OnOK has to check the range.
    m_edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    // The edit starts with the member's default, 10. ChangeValue sets it without a text event.
    m_edit->ChangeValue(wxString::Format("%d", m_interval));
    AddLabel(this, IDC_RANGE, 0, kGpsEditX + 88, kGpsWidth - kGpsEditX - 96);
    m_ok = AddButton(this, IDOK, wxPoint(kGpsWidth / 2 - kButtonWidth - 8, kGpsHeight - 46));
    m_cancel = AddButton(this, IDCANCEL, wxPoint(kGpsWidth / 2 + 8, kGpsHeight - 46));
}

// Pairs with BeginModalPopup in OnInitDialog. Standing in the destructor, it runs however the
// window was closed.
CDlgDevGpsIntervalSet::~CDlgDevGpsIntervalSet() { CAppUiContext::GetInstance()->EndModalPopup(this); }

bool CDlgDevGpsIntervalSet::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    m_ok->SetButtonText(Text(10001));
    m_cancel->SetButtonText(Text(10003));
    SetTitleText(Text(64004));
    FindWindow(IDC_LABEL)->SetLabel(Text(64000));
    FindWindow(IDC_RANGE)->SetLabel(Text(64001));
    m_edit->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

void CDlgDevGpsIntervalSet::OnOK()
{
    const small_settings::IntervalCheck check = small_settings::CheckInterval(m_edit->GetValue().ToStdWstring());
    // A text id of 0 means the value is accepted. Any other id names the message to show, and the
    // window stays open for another try.
    if (check.textId != 0) {
        const wxString text = settings_window::Text(check.textId);
        // Some messages have places for two numbers, filled here with the smallest and largest
        // interval; the others are shown as they are.
        settings_window::ShowMessage(check.formatLimits
                                         ? wxString(COMMON_AfxFormatStringInt2(text.wc_str(), small_settings::kIntervalMin,
                                                                               small_settings::kIntervalMax))
                                         : text);
        return;
    }
    // Stored before the dialog ends, so the caller finds the new value as soon as it sees IDOK.
    m_interval = check.value;
    EndDialog(IDOK);
}
