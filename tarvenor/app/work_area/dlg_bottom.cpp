// The bottom bar of the main window.
#include "tarvenor/app/work_area/dlg_bottom.h"

#include "controls/base/language.h"
#include "controls/skin/colorref.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <wx/dcbuffer.h>

namespace {

// A toggle whose theme pictures are missing keeps a size it can be seen and
// clicked at.
const wxSize kBottomToggleFallbackSize(20, 12);
constexpr COLORREF kBottomEdition12Fill = MakeColorRef(40, 21, 110);

} // namespace

CDlgBottom::CDlgBottom(wxWindow* parent, Host host)
    : CDlgChildBase(parent, wxID_ANY, wxDefaultPosition, wxSize(600, bottom_bar_rules::kBarHeight)),
      m_host(std::move(host))
{
    using namespace bottom_bar_rules;
    // The buttons are children of the bar, so wxWidgets destroys them with it and the raw pointers
    // need no delete.
    m_btnCamPane = new CCxButton(this, IDC_CAM_PANE);
    m_btnEventPane = new CCxButton(this, IDC_EVENT_PANE);
    m_btnSplit = new CCxButton(this, IDC_SPLIT);
    m_btnSpare = new CCxButton(this, IDC_SPARE);
    for (CCxButton* button : {m_btnCamPane, m_btnEventPane, m_btnSplit, m_btnSpare})
        button->SetSize(kBottomToggleFallbackSize);
    m_tips.AttachToButtons(this);
    // One handler serves all the buttons and tells them apart by id.
    Bind(wxEVT_BUTTON, &CDlgBottom::OnCommand, this);
    Bind(wxEVT_SIZE, &CDlgBottom::OnSizeBar, this);
    // Full screen hides the bar and the real-time bar in it; shown again at
    // the same size the bar gets no size event, so it places (and shows)
    // the real-time bar here.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown())
            PlaceControls();
        event.Skip();
    });
    Bind(wxEVT_PAINT, &CDlgBottom::OnPaintBar, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgBottom::OnLeftDownBar, this);
    // These come last because both use the buttons made above, and placing reads the bar's client
    // size.
    UpdateButtons();
    PlaceControls();
}

CDlgBottom::~CDlgBottom() = default;

CCxButton* CDlgBottom::GetButton(int id) const
{
    switch (id) {
    case bottom_bar_rules::IDC_CAM_PANE: return m_btnCamPane;
    case bottom_bar_rules::IDC_EVENT_PANE: return m_btnEventPane;
    case bottom_bar_rules::IDC_SPLIT: return m_btnSplit;
    case bottom_bar_rules::IDC_SPARE: return m_btnSpare;
    default: return nullptr;
    }
}

wxString CDlgBottom::GetTipText(int id) const
{
    // A button that has not yet been shown through Apply has no entry and gives an empty text.
    const auto it = m_tipTexts.find(id);
    return it == m_tipTexts.end() ? wxString() : it->second;
}

void CDlgBottom::Apply(CCxButton* button, const bottom_bar_rules::ButtonLook& look)
{
    // Pictures and tip are set only for a shown button; a hidden one keeps its earlier ones until
    // it is shown again.
    if (look.shown) {
        button->SetImages(SkinImagePath(look.normal), SkinImagePath(look.hover));
        if (button->GetSize().x < 4)
            button->SetSize(kBottomToggleFallbackSize);
        // A tipId of 0 means the look brings its own text instead of a language entry.
        const wxString tip = look.tipId ? wxString(CLanguage::GetInstance()->GetString(look.tipId))
                                        : wxString(look.tipText);
        // Kept beside the tooltip control because GetTipText answers from this map.
        m_tipTexts[button->GetId()] = tip;
        m_tips.AddTool(button, tip);
    }
    button->Show(look.shown);
    // Focus is asked for after Show, since a hidden window cannot take it.
    if (look.shown && look.takesFocus)
        button->SetFocus();
}

void CDlgBottom::UpdateButtons()
{
    UpdateCamPaneButton();
    UpdateEventPaneButton();
    UpdateLayoutButtons();
    // The spare button has no look of its own and stays hidden on each update.
    m_btnSpare->Hide();
}

// The look is worked out afresh from the current work area state, so this must be called after
// that state changes, not before. The event and split buttons work the same way.
void CDlgBottom::UpdateCamPaneButton() { Apply(m_btnCamPane, bottom_bar_rules::CamPaneButton(work_area_state::BottomInputs())); }

void CDlgBottom::UpdateEventPaneButton()
{
    Apply(m_btnEventPane, bottom_bar_rules::EventPaneButton(work_area_state::BottomInputs()));
}

void CDlgBottom::UpdateLayoutButtons() { Apply(m_btnSplit, bottom_bar_rules::SplitButton(work_area_state::BottomInputs())); }

void CDlgBottom::RefreshAfterLogin()
{
    m_btnCamPane->Show(work_area_state::AnyCameraTool());
    // Apply runs inside this call and has the last word on whether the camera button shows.
    UpdateButtons();
}

void CDlgBottom::SetRealBottom(wxWindow* bar, RealBottomStatistics statistics)
{
    m_pRealBottom = bar;
    // A null bar also drops the statistics function, so ForwardToRealBottom then does nothing.
    m_realBottomStatistics = bar ? std::move(statistics) : RealBottomStatistics();
    // Hidden first; PlaceControls then gives it its place and shows it if the rules allow. A bar
    // set earlier is neither hidden nor destroyed here.
    if (bar)
        bar->Hide();
    PlaceControls();
}

void CDlgBottom::ForwardToRealBottom(int value, const std::vector<long>& vehicles, const wxString& title)
{
    if (m_pRealBottom && m_realBottomStatistics)
        m_realBottomStatistics(value, vehicles, title);
}

void CDlgBottom::OnCommand(wxCommandEvent& event)
{
    using namespace bottom_bar_rules;
    CLayoutMgr& layout = work_area_state::Layout();
    // Read once before any toggle, so the whole click is handled by the layout it was made in.
    const int type = layout.GetCurLayoutType();
    switch (event.GetId()) {
    case IDC_CAM_PANE:
        if (type == kTrackPage) {
            layout.SetShowTrackValidityAnalysis();
            if (m_host.relayoutTrackPage)
                m_host.relayoutTrackPage();
        } else if (m_host.toggleCamPane) {
            m_host.toggleCamPane();
        }
        // Refreshed after the toggle, so that the picture and tip follow the new state.
        UpdateCamPaneButton();
        break;
    case IDC_EVENT_PANE:
        if (m_host.toggleEventPanel)
            m_host.toggleEventPanel();
        UpdateEventPaneButton();
        break;
    case IDC_SPLIT:
        if (type == kTrackPage) {
            // On the track page the split button acts only when this setting is not 0.
            if (work_area_state::Settings().ReadIniInt(INI_ID_LOST_AND_FOUND)) {
                layout.SetShowTrackLostAndFound();
                if (m_host.relayoutTrackPage)
                    m_host.relayoutTrackPage();
                // Also runs without a relayout function, because the layout switch itself has
                // already changed.
                UpdateLayoutButtons();
            }
        } else if (const auto next = SplitToggledType(type)) {
            // The new type is set before the relayout, which would otherwise arrange the windows
            // by the old one, and it is also written to the settings.
            layout.SetCurLayoutType(*next, 0);
            work_area_state::Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT, *next);
            if (m_host.relayoutWorkArea)
                m_host.relayoutWorkArea();
            UpdateLayoutButtons();
        }
        break;
    default: // the spare button does nothing
        break;
    }
}

void CDlgBottom::PlaceControls()
{
    using namespace bottom_bar_rules;
    // The namespace must be spelled out: inside the class the plain name finds this member
    // function and not the rule.
    const Places places = bottom_bar_rules::PlaceControls(GetClientRect());
    m_btnCamPane->Move(places.camPane);
    m_btnSplit->Move(places.split);
    m_btnEventPane->Move(places.eventPane);
    m_btnSpare->Move(places.spare);
    if (m_pRealBottom) {
        m_pRealBottom->SetSize(places.realBottom);
        // Showing is decided again on each placement, so a change of privilege or edition takes
        // effect at the next resize, show or SetRealBottom.
        m_pRealBottom->Show(RealBottomShown(work_area_state::PrivilegeShield(506), work_area_state::Edition(12)));
    }
}

void CDlgBottom::OnSizeBar(wxSizeEvent& event)
{
    PlaceControls();
    // Passes the event on, so that the base class can handle the size change too.
    event.Skip();
}

void CDlgBottom::OnPaintBar(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Edition 12 has a fixed fill; the others let the UI manager draw the bar.
    if (work_area_state::Edition(12))
        FillRectColor(dc, GetClientRect(), kBottomEdition12Fill);
    else
        CStaticObject<CUIManager>::GetInstance()->DrawDlgBottom(dc, GetClientRect());
}

void CDlgBottom::OnLeftDownBar(wxMouseEvent& event)
{
    // The base drags the main window only when the top bar allows it.
    if (m_host.canDragWindow && m_host.canDragWindow())
        event.Skip();
}
