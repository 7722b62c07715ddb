// The track page's validity-analysis control pane.
#include "tarvenor/shell/work_area/dlg_validity_analysis_control.h"

#include "controls/base/language.h"
#include "controls/skin/colorref.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/work_area/validity_rules.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <wx/dcbuffer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// Lets the operator edit a validity time in minutes and open the track page's analysis. The
// constructor builds the controls from language texts and fills the box from the stored setting;
// ShowIfEnabled decides visibility when a caller asks, and a resize runs PlaceControls. Apply
// parses the box, stores the minutes and hands the seconds to the host. The other button changes
// the shared layout switch and then lets the host lay out the page again and refresh the bottom
// bar.
wxString ValidityText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

const wxSize kValidityButtonFallbackSize(90, 26);
// The row is laid out from the left: label at 20, box at 20 + 110 = 130, unit at 130 + 80 + 6 =
// 216.
constexpr int kValidityRowY = 40;
constexpr int kValidityLabelX = 20;
constexpr int kValidityLabelWidth = 110;
constexpr int kValidityBoxWidth = 80;
constexpr int kValidityRowHeight = 24;
constexpr int kValidityUnitWidth = 40;
// The tip's margins on either side and room for a word between them.
constexpr int kValidityTipMargin = 25;
constexpr int kValidityMinWidth = 2 * kValidityTipMargin + 10;

} // namespace

CDlgValidityAnalysisControl::CDlgValidityAnalysisControl(wxWindow* parent, Host host)
    : CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxSize(360, 220),
                               wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_host(std::move(host))
{
    // wxAutoBufferedPaintDC in OnPaintPane needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWidgets wants a static box created before the siblings it surrounds; made later, it could
    // cover them.
    m_group = new wxStaticBox(this, IDC_GROUP, wxString());
    m_label = new wxStaticText(this, IDC_LABEL_TIME, ValidityText(70300), wxPoint(kValidityLabelX, kValidityRowY + 4),
                               wxSize(kValidityLabelWidth, kValidityRowHeight));
    wxTextValidator digits(wxFILTER_DIGITS);
    m_box = new wxTextCtrl(this, IDC_VALID_TIME, wxString(), wxPoint(kValidityLabelX + kValidityLabelWidth, kValidityRowY),
                           wxSize(kValidityBoxWidth, kValidityRowHeight), 0, digits);
    // Nine digits can still be too many minutes, so the range check is left to ParseValidTime when
    // Apply is pressed.
    m_box->SetMaxLength(validity_rules::kBoxDigits);
    m_unit = new wxStaticText(this, IDC_LABEL_UNIT, ValidityText(39662),
                              wxPoint(kValidityLabelX + kValidityLabelWidth + kValidityBoxWidth + 6, kValidityRowY + 4),
                              wxSize(kValidityUnitWidth, kValidityRowHeight));
    m_tip = new wxStaticText(this, IDC_TIP, ValidityText(39673));
    m_tip->SetForegroundColour(ToWxColour(MakeColorRef(0, 0, 255)));
    const wxColour background = ToWxColour(CStaticObject<CUIManager>::GetInstance()->GetUIColorEx(3));
    for (wxWindow* label : std::initializer_list<wxWindow*>{m_tip, m_label, m_unit, m_group})
        label->SetBackgroundColour(background);

    m_btnShowAnalysis = new CCxTextButton(this, IDC_SHOW_ANALYSIS);
    m_btnApply = new CCxTextButton(this, IDC_APPLY);
    const std::pair<CCxTextButton*, int> buttons[] = {{m_btnShowAnalysis, 39672}, {m_btnApply, 27009}};
    for (const auto& [button, textId] : buttons) {
        button->SetImages();
        // PlaceControls measures the apply button, so a button that SetImages leaves narrower than
        // 4 pixels gets the fallback size.
        if (button->GetSize().x < 4)
            button->SetSize(kValidityButtonFallbackSize);
        button->SetButtonText(ValidityText(textId));
    }
    m_btnShowAnalysis->Move(kValidityLabelX, 6);
    m_box->ChangeValue(wxString::Format("%d", work_area_state::Settings().ReadIniInt(INI_ID_CHUAN_VALID_TIME)));

    Bind(wxEVT_BUTTON, &CDlgValidityAnalysisControl::OnShowAnalysis, this, IDC_SHOW_ANALYSIS);
    Bind(wxEVT_BUTTON, &CDlgValidityAnalysisControl::OnApply, this, IDC_APPLY);
    // Bound only after the children exist, because PlaceControls dereferences them.
    Bind(wxEVT_SIZE, &CDlgValidityAnalysisControl::OnSizePane, this);
    Bind(wxEVT_PAINT, &CDlgValidityAnalysisControl::OnPaintPane, this);
    PlaceControls();
}

// Visibility is worked out only when this is called, so call it again after the setting, the
// analysis switch or the server level changes. With the setting on and the analysis hidden, level
// 6 shows the pane and level 5 hides it.
void CDlgValidityAnalysisControl::ShowIfEnabled()
{
    const bool shown = validity_rules::PaneShown(
        work_area_state::Settings().ReadIniInt(INI_ID_CHUAN_STANDARD) != 0,
        work_area_state::Layout().IsShowTrackValidityAnalysis() != 0, work_area_state::ServerLevel());
    Show(shown);
}

// Leaves the show button alone, so the analysis can still be opened while the time is locked.
void CDlgValidityAnalysisControl::EnableControls(bool enable)
{
    m_btnApply->Enable(enable);
    m_box->Enable(enable);
}

void CDlgValidityAnalysisControl::OnShowAnalysis(wxCommandEvent&)
{
    CLayoutMgr& layout = work_area_state::Layout();
    if (layout.IsShowTrackValidityAnalysis())
        return;
    // The switch changes before the callbacks run, because BottomInputs reads it; a bar refreshed
    // earlier would be given the old state.
    layout.SetShowTrackValidityAnalysis();
    // Either callback may be left empty, and calling an empty std::function throws.
    if (m_host.relayoutTrackPage)
        m_host.relayoutTrackPage();
    if (m_host.updateCamPaneButton)
        m_host.updateCamPaneButton();
}

void CDlgValidityAnalysisControl::OnApply(wxCommandEvent&)
{
    // An entry of 30 stores 30 and passes on 1800. The largest accepted entry is 35791394, whose
    // 2147483640 seconds still fit 32 bits; one minute more is refused, and nothing is stored.
    const auto time = validity_rules::ParseValidTime(m_box->GetValue().ToStdWstring());
    if (!time) {
        ShowMsgTipById(validity_rules::kTextRefused, std::wstring(), kMsgTipNotice);
        return;
    }
    work_area_state::Settings().WriteIniInt(INI_ID_CHUAN_VALID_TIME, time->minutes);
    if (m_host.applyValidSeconds)
        m_host.applyValidSeconds(time->seconds);
}

void CDlgValidityAnalysisControl::PlaceControls()
{
    const wxRect c = GetClientRect();
    const wxSize button = m_btnApply->GetSize();
    // GetBottom is the last pixel inside the rectangle, hence the + 1: a box at 40 with height 24
    // ends at 64. With a 26 pixel button the pane must then be at least 64 + 26 + 40 = 130 high.
    const int boxBottom = m_box->GetRect().GetBottom() + 1;
    // Without room for the tip and the apply button below the time row (the
    // page is still being built, or has squeezed the pane) nothing is placed:
    // the controls would get negative sizes.
    if (c.width < kValidityMinWidth || c.height < boxBottom + button.y + 40)
        return;
    m_group->SetSize(c.x + 5, c.y + 25, c.width - 10, c.GetBottom() + 1 - 10 - (c.y + 25));
    m_btnApply->Move(c.GetRight() + 1 - button.x - 15, c.GetBottom() + 1 - 10 - button.y - 12);
    // With those sizes a pane 220 high leaves the tip 210 - 26 - 64 - 50 = 70 pixels. From 130 to
    // 149 the result is negative although the check above passed, so it is raised to 0.
    m_tip->SetSize(c.x + kValidityTipMargin, boxBottom + 20, c.width - 2 * kValidityTipMargin,
                   std::max((c.GetBottom() + 1 - 10) - button.y - boxBottom - 50, 0));
    m_tip->Wrap(c.width - 2 * kValidityTipMargin);
}

void CDlgValidityAnalysisControl::OnSizePane(wxSizeEvent& event)
{
    PlaceControls();
    Refresh();
    event.Skip();
}

void CDlgValidityAnalysisControl::OnPaintPane(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CStaticObject<CUIManager>::GetInstance()->DrawDlgRecSearch(dc, this);
}
