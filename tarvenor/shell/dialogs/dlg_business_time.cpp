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

namespace {

constexpr int kBusinessWidth = 380;
constexpr int kBusinessHeight = 210;
constexpr int kBusinessBoxX = 12;
constexpr int kBusinessBoxY = 40;
constexpr int kBusinessBoxHeight = 110;
constexpr int kBusinessLabelX = 26;
constexpr int kBusinessDateX = 110;
constexpr int kBusinessDateWidth = 130;
constexpr int kBusinessTimeX = 250;
constexpr int kBusinessTimeWidth = 110;
constexpr int kBusinessRowHeight = 26;
constexpr int kBusinessFirstRowY = 66;
constexpr int kBusinessRowStep = 38;
constexpr int kBusinessButtonWidth = 90;
constexpr int kBusinessButtonHeight = 28;
constexpr int kBusinessButtonGap = 30;

wxPoint BusinessRowPos(int row, int x) { return wxPoint(x, kBusinessFirstRowY + row * kBusinessRowStep); }

SYSTEMTIME BusinessDateOf(const wxDatePickerCtrl* picker)
{
    const wxDateTime value = picker->GetValue();
    SYSTEMTIME out{};
    if (value.IsValid()) {
        out.wYear = static_cast<uint16_t>(value.GetYear());
        out.wMonth = static_cast<uint16_t>(value.GetMonth() + 1);
        out.wDay = static_cast<uint16_t>(value.GetDay());
    }
    return out;
}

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

CDlgBusinessTime::CDlgBusinessTime(wxWindow* parent)
{
    Create(parent, wxSize(kBusinessWidth, kBusinessHeight));
    new wxStaticBox(this, wxID_ANY, wxString(), wxPoint(kBusinessBoxX, kBusinessBoxY), wxSize(kBusinessWidth - 2 * kBusinessBoxX, kBusinessBoxHeight));
    const wchar_t* labels[2] = {L"开始时间", L"结束时间"};
    for (int row = 0; row < 2; ++row)
        new wxStaticText(this, wxID_ANY, labels[row], BusinessRowPos(row, kBusinessLabelX) + wxPoint(0, 5),
                         wxSize(kBusinessDateX - kBusinessLabelX - 6, kBusinessRowHeight));
    const wxDateTime now = wxDateTime::Now();
    m_beginDate = new wxDatePickerCtrl(this, IDC_BEGIN_DATE, now, BusinessRowPos(0, kBusinessDateX), wxSize(kBusinessDateWidth, kBusinessRowHeight),
                                       wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_beginTime = new wxTimePickerCtrl(this, IDC_BEGIN_TIME, now, BusinessRowPos(0, kBusinessTimeX), wxSize(kBusinessTimeWidth, kBusinessRowHeight));
    m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE, now, BusinessRowPos(1, kBusinessDateX), wxSize(kBusinessDateWidth, kBusinessRowHeight),
                                     wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_endTime = new wxTimePickerCtrl(this, IDC_END_TIME, now, BusinessRowPos(1, kBusinessTimeX), wxSize(kBusinessTimeWidth, kBusinessRowHeight));
    const int buttonsY = kBusinessHeight - kBusinessButtonHeight - 14;
    const int buttonsX = (kBusinessWidth - 2 * kBusinessButtonWidth - kBusinessButtonGap) / 2;
    m_confirm = new wxButton(this, IDC_CONFIRM, L"确认", wxPoint(buttonsX, buttonsY), wxSize(kBusinessButtonWidth, kBusinessButtonHeight));
    m_cancel = new wxButton(this, IDC_CANCEL, L"取消", wxPoint(buttonsX + kBusinessButtonWidth + kBusinessButtonGap, buttonsY),
                            wxSize(kBusinessButtonWidth, kBusinessButtonHeight));
    Bind(wxEVT_BUTTON, &CDlgBusinessTime::OnConfirmButton, this, IDC_CONFIRM);
    Bind(wxEVT_BUTTON, &CDlgBusinessTime::OnCancelButton, this, IDC_CANCEL);
}

CDlgBusinessTime::~CDlgBusinessTime()
{
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

bool CDlgBusinessTime::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    m_beginTime->SetTime(business_time_rules::kBeginHour, 0, 0);
    m_endTime->SetTime(business_time_rules::kEndHour, 0, 0);
    return true;
}

void CDlgBusinessTime::Confirm()
{
    m_begin = business_time_rules::Compose(BusinessDateOf(m_beginDate), BusinessTimeOf(m_beginTime));
    m_end = business_time_rules::Compose(BusinessDateOf(m_endDate), BusinessTimeOf(m_endTime));
    if (business_time_rules::IsRangeTaken(m_begin, m_end)) {
        EndDialog(IDOK);
        return;
    }
    m_lastMessage = CLanguage::GetInstance()->GetString(business_time_rules::kTextEndNotAfterBegin);
    ShowMsgTip(m_lastMessage.ToStdWstring(), std::wstring(), kMsgTipNotice);
}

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
    EndDialog(IDCANCEL);
}
