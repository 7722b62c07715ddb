// The time-of-day range picker window.
#include "tarvenor/shell/dialogs/dlg_time_rangle.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/layout_helpers.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/datetime.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

namespace {

// The pickers take their natural size; the rest is placed around them.
constexpr int kRangeLabelX = 20;
constexpr int kRangeLabelWidth = 84;
constexpr int kRangeGap = 10;
constexpr int kRangeNoteWidth = 110;
constexpr int kRangeTextHeight = 20;
constexpr int kRangeFirstRowY = 46;
constexpr int kRangeRowGap = 8;
constexpr int kRangeButtonArea = 60; // the note line and the buttons below the rows
const wxSize kRangeButtonSize(100, 28);

wxString RangeText(int id)
{
    return wxString(CLanguage::GetInstance()->GetString(id));
}

// The date is fixed at 30 December 1899 and carries no meaning, because RangePickerSeconds reads
// back only hour, minute and second. 3661 becomes 01:01:01; 86400 and above become 23:59:59
// through the clamp in SplitSeconds.
wxDateTime RangeTimeValue(uint32_t seconds)
{
    const time_range_rules::TimeOfDay t = time_range_rules::SplitSeconds(seconds);
    wxDateTime value(30, wxDateTime::Dec, 1899);
    value.SetHour(static_cast<wxDateTime::wxDateTime_t>(t.hour));
    value.SetMinute(static_cast<wxDateTime::wxDateTime_t>(t.minute));
    value.SetSecond(static_cast<wxDateTime::wxDateTime_t>(t.second));
    return value;
}

uint32_t RangePickerSeconds(const wxTimePickerCtrl* picker)
{
    time_range_rules::TimeOfDay t;
    picker->GetTime(&t.hour, &t.minute, &t.second);
    return time_range_rules::ToSeconds(t);
}

} // namespace

CDlgTimeRangle::CDlgTimeRangle(wxWindow* parent)
{
    Create(parent, wxSize(400, 220));
    const int labelIds[2] = {IDC_LABEL_START, IDC_LABEL_END};
    const int noteIds[2] = {IDC_NOTE_START, IDC_NOTE_END};
    const int pickerIds[2] = {IDC_START, IDC_END};
    const int pickerX = kRangeLabelX + kRangeLabelWidth + kRangeGap;
    wxTimePickerCtrl* pickers[2] = {};
    int y = kRangeFirstRowY;
    int noteX = 0;
    for (int row = 0; row < 2; ++row) {
        pickers[row] = new wxTimePickerCtrl(this, pickerIds[row], RangeTimeValue(0), wxPoint(pickerX, y));
        const wxSize picker = pickers[row]->GetSize();
        // Centres the texts on the picker's height: beside a picker 30 pixels high they start (30
        // - 20) / 2 = 5 pixels lower.
        const int textY = y + (picker.y - kRangeTextHeight) / 2;
        new wxStaticText(this, labelIds[row], wxString(), wxPoint(kRangeLabelX, textY),
                         wxSize(kRangeLabelWidth, kRangeTextHeight));
        noteX = pickerX + picker.x + kRangeGap;
        new wxStaticText(this, noteIds[row], wxString(), wxPoint(noteX, textY), wxSize(kRangeNoteWidth, kRangeTextHeight));
        // Stepping by the picker's real height keeps the rows from overlapping, whatever its
        // natural size is.
        y += picker.y + kRangeRowGap;
    }
    m_startPicker = pickers[0];
    m_endPicker = pickers[1];
    // noteX still holds the last row's value here. With a picker 90 pixels wide it is 114 + 90 +
    // 10 = 214, which makes the window 214 + 110 + 10 = 334 wide.
    const int width = noteX + kRangeNoteWidth + kRangeGap;
    new wxStaticText(this, IDC_NOTE, wxString(), wxPoint(kRangeLabelX, y), wxSize(width - 2 * kRangeLabelX, kRangeTextHeight));
    SetSize(wxSize(width, y + kRangeButtonArea));
    m_ok = new CCxTextButton(this, IDC_OK, "OK");
    m_cancel = new CCxTextButton(this, IDC_CANCEL, "Cancel");
    Bind(wxEVT_BUTTON, &CDlgTimeRangle::OnOkButton, this, IDC_OK);
    Bind(wxEVT_BUTTON, &CDlgTimeRangle::OnCancelButton, this, IDC_CANCEL);
}

// Counterpart of BeginModalPopup in OnInitDialog. In the destructor the call is made however the
// dialog was closed, and also when it was never shown.
CDlgTimeRangle::~CDlgTimeRangle()
{
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

// Call this before the window is shown: OnInitDialog copies the range into the notes and pickers,
// and a later call would change only the limits that ConfirmChoice checks.
void CDlgTimeRangle::SetRange(uint32_t start, uint32_t end)
{
    m_start = start;
    m_end = end;
}

bool CDlgTimeRangle::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    const std::pair<int, wxString> texts[] = {
        {IDC_NOTE_START, time_range_rules::StartNote(m_start)},
        {IDC_NOTE_END, time_range_rules::EndNote(m_end)},
        {IDC_LABEL_START, RangeText(time_range_rules::kTextStartLabel)},
        {IDC_LABEL_END, RangeText(time_range_rules::kTextEndLabel)},
        {IDC_NOTE, wxString()},
    };
    for (const auto& [id, text] : texts) {
        if (wxWindow* control = FindWindow(id))
            control->SetLabel(text);
    }
    const std::pair<CCxTextButton*, int> buttons[] = {{m_ok, 10001}, {m_cancel, 10003}};
    for (const auto& [button, textId] : buttons) {
        button->SetImages();
        // A button still under 4 pixels wide after SetImages gets a fixed size. This has to happen
        // before CenterButtonsAtBottom places the two.
        if (button->GetSize().x < 4)
            button->SetSize(kRangeButtonSize);
        button->SetButtonText(RangeText(textId));
    }
    CenterButtonsAtBottom(this, {m_ok, m_cancel});
    // A range that shows as one time of day leaves nothing to choose, so the dialog ends with OK
    // and the getters return the range as given. The setup below still runs.
    if (time_range_rules::ClosesAtOnce(m_start, m_end))
        EndDialog(IDOK);
    m_startPicker->SetValue(RangeTimeValue(m_start));
    m_endPicker->SetValue(RangeTimeValue(m_end));
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

void CDlgTimeRangle::ShowMessage(const wxString& text)
{
    m_lastMessage = text;
    ShowMsgTip(text.ToStdWstring(), std::wstring(), kMsgTipNotice);
}

// Shared by Enter and the OK button. Until a choice passes, m_start and m_end are the limits;
// afterwards they hold the choice. A refused choice leaves them untouched, so the next attempt is
// measured against the same range.
void CDlgTimeRangle::ConfirmChoice()
{
    const uint32_t chosenStart = RangePickerSeconds(m_startPicker);
    const uint32_t chosenEnd = RangePickerSeconds(m_endPicker);
    const time_range_rules::Check check = time_range_rules::CheckChoice(m_start, m_end, chosenStart, chosenEnd);
    if (check.textId != 0) {
        // The suffix is the limit that was broken: with a start of 08:00:00, choosing 07:30:00
        // shows text 80201 followed by 08:00:00. It is empty when the end is not after the start.
        ShowMessage(RangeText(check.textId) + wxString(check.suffix));
        return;
    }
    m_start = chosenStart;
    m_end = chosenEnd;
    EndDialog(IDOK);
}

void CDlgTimeRangle::OnOK()
{
    ConfirmChoice();
}

void CDlgTimeRangle::OnOkButton(wxCommandEvent&)
{
    ConfirmChoice();
}

void CDlgTimeRangle::OnCancelButton(wxCommandEvent&)
{
    // m_start and m_end are not written here, so after a cancel the getters still return the given
    // range.
    EndDialog(IDCANCEL);
}
