// The search area editor window.
#include "tarvenor/fleet/mapobj/dlg_fence_time.h"

#include "controls/base/language.h"
#include "controls/pickers/color_picker.h"
#include "controls/skin/cx_text_button.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/mapobj/dlg_fence_time_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <cstring>

namespace ftr = fence_time_rules;

namespace {

constexpr int kFenceTimeWidth = 450;
constexpr int kFenceTimeLabelX = 20;
constexpr int kFenceTimeLabelWidth = 90;
constexpr int kFenceTimeFieldX = 116;
constexpr int kFenceTimeFieldWidth = 300;
constexpr int kFenceTimeRowTop = 44;
constexpr int kFenceTimeRowStep = 32;
constexpr int kFenceTimeRowHeight = 24;
constexpr int kFenceTimeButtonWidth = 90;
constexpr int kFenceTimeButtonHeight = 28;
constexpr int kFenceTimeButtonGap = 30;
constexpr int kFenceTimeBottom = 14;

wxString FenceTimeText(int32_t id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// The length is bounded by the field's width because a completely filled field has no closing
// zero.
std::wstring FenceTimeField(const char* field, size_t width)
{
    return platform::AnsiToWide(std::string(field, strnlen(field, width)));
}

} // namespace

// Places the rows from top to bottom with y as the running position. Labels stay empty here, apart
// from the two picker rows, and get their texts in OnInitDialog.
CDlgFenceTime::CDlgFenceTime(wxWindow* parent)
{
    // The height of 100 is provisional; the last line sets the real one once all rows are placed.
    Create(parent, wxSize(kFenceTimeWidth, 100));
    int y = kFenceTimeRowTop;
    auto label = [this](int id, int row) {
        return new wxStaticText(this, id, wxString(), wxPoint(kFenceTimeLabelX, row + 4),
                                wxSize(kFenceTimeLabelWidth, kFenceTimeRowHeight - 4));
    };
    const wxSize field(kFenceTimeFieldWidth, kFenceTimeRowHeight);
    label(IDC_NAME_LABEL, y);
    m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxPoint(kFenceTimeFieldX, y), field);
    // This limit counts characters, while ApplyOk limits the stored text in bytes, so a name with
    // multi-byte characters can still be shortened on saving.
    m_name->SetMaxLength(ftr::kNameChars);
    y += kFenceTimeRowStep;
    label(IDC_COLOUR_LABEL, y);
    m_colour = new CColorPicker(this, IDC_COLOUR, wxPoint(kFenceTimeFieldX, y), wxSize(40, kFenceTimeRowHeight));
    y += kFenceTimeRowStep;
    label(IDC_LONGITUDE_LABEL, y);
    // Read-only, as OnOK does not write the coordinates back.
    m_longitude = new wxTextCtrl(this, IDC_LONGITUDE, wxString(), wxPoint(kFenceTimeFieldX, y), field, wxTE_READONLY);
    y += kFenceTimeRowStep;
    label(IDC_LATITUDE_LABEL, y);
    m_latitude = new wxTextCtrl(this, IDC_LATITUDE, wxString(), wxPoint(kFenceTimeFieldX, y), field, wxTE_READONLY);
    y += kFenceTimeRowStep;
    // Shown, but their values are neither taken from nor written to the area.
    const wxDateTime now = wxDateTime::Now();
    const std::pair<int, int> pickerRows[] = {{IDC_START_LABEL, 0}, {IDC_END_LABEL, 1}};
    for (const auto& [labelId, row] : pickerRows) {
        new wxStaticText(this, labelId, row == 0 ? L"Start" : L"End", wxPoint(kFenceTimeLabelX, y + 4),
                         wxSize(kFenceTimeLabelWidth, kFenceTimeRowHeight - 4));
        auto* date = new wxDatePickerCtrl(this, row == 0 ? IDC_START_DATE : IDC_END_DATE, now, wxPoint(kFenceTimeFieldX, y),
                                          wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
        // The date picker chooses its own width, so the time picker is placed from its actual
        // size.
        auto* time = new wxTimePickerCtrl(this, row == 0 ? IDC_START_TIME : IDC_END_TIME, now,
                                          wxPoint(kFenceTimeFieldX + date->GetSize().x + 6, y));
        (row == 0 ? m_startDate : m_endDate) = date;
        (row == 0 ? m_startTime : m_endTime) = time;
        // A tall date picker pushes the next row down: a height of 30 gives a step of 36 instead
        // of 32.
        y += std::max(kFenceTimeRowStep, date->GetSize().y + 6);
    }
    label(IDC_DESCRIPTION_LABEL, y);
    m_description = new wxTextCtrl(this, IDC_DESCRIPTION, wxString(), wxPoint(kFenceTimeFieldX, y), field);
    m_description->SetMaxLength(ftr::kDescriptionChars);
    y += kFenceTimeRowStep + 10;

    // Centres the pair of buttons: (450 - 180 - 30) / 2 = 120, so OK starts at 120, Cancel at 240,
    // and 120 remain on the right.
    const int buttonsX = (kFenceTimeWidth - 2 * kFenceTimeButtonWidth - kFenceTimeButtonGap) / 2;
    const wxSize buttonSize(kFenceTimeButtonWidth, kFenceTimeButtonHeight);
    m_ok = new CCxTextButton(this, IDOK, "OK", wxPoint(buttonsX, y), buttonSize);
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel", wxPoint(buttonsX + kFenceTimeButtonWidth + kFenceTimeButtonGap, y),
                                 buttonSize);
    for (CCxTextButton* button : {m_ok, m_cancel}) {
        button->SetImages();
        // A button left with almost no width after SetImages gets the fixed size, so it stays
        // visible and clickable.
        if (button->GetSize().x < 4)
            button->SetSize(buttonSize);
    }
    SetSize(wxSize(kFenceTimeWidth, y + kFenceTimeButtonHeight + kFenceTimeBottom));
}

// Closes the modal state that OnInitDialog opened with BeginModalPopup, whichever way the dialog
// ended.
CDlgFenceTime::~CDlgFenceTime()
{
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

// Fills the window from the record given to SetArea, so SetArea and SetModeFlag must be called
// before the dialog runs. It returns false because it places the focus itself, following the usual
// dialog convention.
bool CDlgFenceTime::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    // The stored name serves both the title and the name field; without a record it is empty.
    const std::wstring name = m_area ? FenceTimeField(m_area->szName, sizeof m_area->szName) : std::wstring();
    SetTitleText(ftr::Title(m_editMode, FenceTimeText(ftr::kTextEdit).ToStdWstring(),
                            FenceTimeText(ftr::kTextNewArea).ToStdWstring(), name));
    const std::pair<int, int32_t> labels[] = {
        {IDC_NAME_LABEL, ftr::kTextName},          {IDC_COLOUR_LABEL, ftr::kTextColour},
        {IDC_LONGITUDE_LABEL, ftr::kTextLongitude}, {IDC_LATITUDE_LABEL, ftr::kTextLatitude},
        {IDC_DESCRIPTION_LABEL, ftr::kTextDescription},
    };
    for (const auto& [id, text] : labels)
        FindWindow(id)->SetLabel(FenceTimeText(text));
    m_ok->SetButtonText(FenceTimeText(ftr::kTextOk));
    m_cancel->SetButtonText(FenceTimeText(ftr::kTextCancel));
    // ChangeValue fills the text fields without raising text events, so loading does not look like
    // typing.
    if (m_area) {
        m_longitude->ChangeValue(FenceTimeField(m_area->szJingDu, sizeof m_area->szJingDu));
        m_latitude->ChangeValue(FenceTimeField(m_area->szWeiDu, sizeof m_area->szWeiDu));
        m_colour->SetColor(ftr::ColourOfText(m_area->szColor, sizeof m_area->szColor));
        m_name->ChangeValue(name);
        m_description->ChangeValue(FenceTimeField(m_area->szRemark, sizeof m_area->szRemark));
    } else {
        // Without a record the start time is midnight, while the other pickers keep the moment of
        // construction.
        m_startTime->SetTime(0, 0, 0);
    }
    m_name->SetFocus();
    return false;
}

// This is the one place where the class writes to the caller's record, and it does so before the
// dialog closes, so the caller finds the new values when RunModal returns.
void CDlgFenceTime::OnOK()
{
    if (m_area)
        ftr::ApplyOk(m_colour->GetColor(), m_name->GetValue().ToStdWstring(),
                     m_description->GetValue().ToStdWstring(), *m_area);
    EndDialog(IDOK);
}

// Hands the dialog a pointer into the caller's area, so on OK the edits are already in place and
// nothing is copied back. Both setters come before RunModal because OnInitDialog reads what they
// set. The result is true for OK alone.
bool CFenceTimeAreaEditor::EditArea(_tagSearchAreaInfo& area)
{
    CDlgFenceTime dialog(m_parent);
    dialog.SetArea(&area.marker);
    dialog.SetModeFlag();
    return RunModal(dialog) == IDOK;
}
