// The business time dialog window.
#include "tarvenor/shell/dialogs/dlg_business_time.h"

#include "controls/base/language.h"
#include "tarvenor/shell/dialogs/dlg_business_time_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

#include <algorithm>

namespace {

// The pickers take their natural size; the rest is placed around them.
constexpr int kBusinessBoxX = 12;
constexpr int kBusinessBoxY = 40;
constexpr int kBusinessLabelX = 26;
constexpr int kBusinessLabelWidth = 74;
constexpr int kBusinessGap = 10;
constexpr int kBusinessTextHeight = 20;
constexpr int kBusinessRowGap = 10;
constexpr int kBusinessButtonWidth = 90;
constexpr int kBusinessButtonHeight = 28;
constexpr int kBusinessButtonGap = 30;
constexpr int kBusinessBottom = 14;

// An invalid picker value gives a date of all zeros.
SYSTEMTIME BusinessDateOf(const wxDatePickerCtrl* picker)
{
    const wxDateTime value = picker->GetValue();
    SYSTEMTIME out{};
    if (value.IsValid()) {
        out.wYear = static_cast<uint16_t>(value.GetYear());
        // wxDateTime counts months from 0 and SYSTEMTIME from 1, so January goes from 0 to 1.
        out.wMonth = static_cast<uint16_t>(value.GetMonth() + 1);
        out.wDay = static_cast<uint16_t>(value.GetDay());
    }
    return out;
}

// Fills in the time fields alone; the date fields stay zero, and Compose is given the date
// separately.
SYSTEMTIME BusinessTimeOf(const wxTimePickerCtrl* picker)
{
    int hour = 0, minute = 0, second = 0;
    picker->GetTime(&hour, &minute, &second);
    SYSTEMTIME out{};
    out.wHour = static_cast<uint16_t>(hour);
    out.wMinute = static_cast<uint16_t>(minute);
    out.wSecond = static_cast<uint16_t>(second);
    return out;
}

} // namespace

// The window and the box start with provisional sizes. The rows are laid out first from the
// natural sizes of the pickers, then the box, the buttons and the window are fitted around them.
CDlgBusinessTime::CDlgBusinessTime(wxWindow* parent)
{
    Create(parent, wxSize(420, 220));
    auto* box = new wxStaticBox(this, wxID_ANY, wxString(), wxPoint(kBusinessBoxX, kBusinessBoxY), wxSize(100, 100));
    const wchar_t* labels[2] = {L"开始时间", L"结束时间"};
    const int dateIds[2] = {IDC_BEGIN_DATE, IDC_END_DATE};
    const int timeIds[2] = {IDC_BEGIN_TIME, IDC_END_TIME};
    wxDatePickerCtrl* dates[2] = {};
    wxTimePickerCtrl* times[2] = {};
    // One reading of the clock serves all four pickers, so both rows start on the same date even
    // around midnight.
    const wxDateTime now = wxDateTime::Now();
    const int dateX = kBusinessLabelX + kBusinessLabelWidth + kBusinessGap;
    int y = kBusinessBoxY + 24;
    int right = 0;
    for (int row = 0; row < 2; ++row) {
        dates[row] = new wxDatePickerCtrl(this, dateIds[row], now, wxPoint(dateX, y), wxDefaultSize,
                                          wxDP_DROPDOWN | wxDP_SHOWCENTURY);
        const wxSize date = dates[row]->GetSize();
        times[row] = new wxTimePickerCtrl(this, timeIds[row], now, wxPoint(dateX + date.x + kBusinessGap, y));
        const wxSize time = times[row]->GetSize();
        const int rowHeight = std::max(date.y, time.y);
        // Centres the label on the taller of the two pickers: a row 24 high puts the 20 high label
        // 2 pixels down.
        new wxStaticText(this, wxID_ANY, labels[row], wxPoint(kBusinessLabelX, y + (rowHeight - kBusinessTextHeight) / 2),
                         wxSize(kBusinessLabelWidth, kBusinessTextHeight));
        // Keeps the right edge of the widest row, from which the window width follows.
        right = std::max(right, dateX + date.x + kBusinessGap + time.x);
        y += rowHeight + kBusinessRowGap;
    }
    m_beginDate = dates[0];
    m_endDate = dates[1];
    m_beginTime = times[0];
    m_endTime = times[1];
    const int width = right + kBusinessLabelX;
    box->SetSize(wxSize(width - 2 * kBusinessBoxX, y - kBusinessBoxY));
    const int buttonsY = y + kBusinessGap;
    // Centres the two buttons as one block: a width of 400 gives (400 - 180 - 30) / 2 = 95, so
    // they start at 95 and 215 and leave 95 on the right.
    const int buttonsX = (width - 2 * kBusinessButtonWidth - kBusinessButtonGap) / 2;
    m_confirm = new wxButton(this, IDC_CONFIRM, L"确认", wxPoint(buttonsX, buttonsY),
                             wxSize(kBusinessButtonWidth, kBusinessButtonHeight));
    m_cancel = new wxButton(this, IDC_CANCEL, L"取消",
                            wxPoint(buttonsX + kBusinessButtonWidth + kBusinessButtonGap, buttonsY),
                            wxSize(kBusinessButtonWidth, kBusinessButtonHeight));
    SetSize(wxSize(width, buttonsY + kBusinessButtonHeight + kBusinessBottom));
    Bind(wxEVT_BUTTON, &CDlgBusinessTime::OnConfirmButton, this, IDC_CONFIRM);
    Bind(wxEVT_BUTTON, &CDlgBusinessTime::OnCancelButton, this, IDC_CANCEL);
}

// Ends the registration begun in OnInitDialog, whichever way the dialog was closed.
CDlgBusinessTime::~CDlgBusinessTime()
{
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

bool CDlgBusinessTime::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    // Only the times are replaced; the dates keep the day set in the constructor, so the range
    // first offered runs from kBeginHour to kEndHour of that day.
    m_beginTime->SetTime(business_time_rules::kBeginHour, 0, 0);
    m_endTime->SetTime(business_time_rules::kEndHour, 0, 0);
    return true;
}

// Stores the picked range in m_begin and m_end before testing it, so a refused range overwrites
// them too. A refusal shows a message and leaves the dialog open for another try; only an accepted
// range closes it with IDOK.
void CDlgBusinessTime::Confirm()
{
    m_begin = business_time_rules::Compose(BusinessDateOf(m_beginDate), BusinessTimeOf(m_beginTime));
    m_end = business_time_rules::Compose(BusinessDateOf(m_endDate), BusinessTimeOf(m_endTime));
    if (business_time_rules::IsRangeTaken(m_begin, m_end)) {
        EndDialog(IDOK);
        return;
    }
    // The text is kept in a member as well as shown, so it remains available after the tip.
    m_lastMessage = CLanguage::GetInstance()->GetString(business_time_rules::kTextEndNotAfterBegin);
    ShowMsgTip(m_lastMessage.ToStdWstring(), std::wstring(), kMsgTipNotice);
}

// Takes the same path as the confirm button, so the base dialog's OK cannot close the window with
// a range that Confirm would refuse.
void CDlgBusinessTime::OnOK()
{
    Confirm();
}

void CDlgBusinessTime::OnConfirmButton(wxCommandEvent&)
{
    Confirm();
}

void CDlgBusinessTime::OnCancelButton(wxCommandEvent&)
{
    // Closes without calling Confirm, so the pickers are not read and m_begin and m_end keep what
    // they held.
    EndDialog(IDCANCEL);
}
