// The settings container's tab strip.
#include "tarvenor/shell/settings/dlg_sys_ctrl_max.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "tarvenor/shell/settings/settings_container_rules.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <wx/dcbuffer.h>

namespace rules = settings_container_rules;

namespace {
// A tab whose pictures are missing from the theme still gets a usable size.
const wxSize kSettingsTabFallbackSize(120, 32);
} // namespace

CDlgSysCtrlMax::CDlgSysCtrlMax(wxWindow* container)
    : CMessageWindowT<wxPanel>(container, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    // wxAutoBufferedPaintDC requires this style. OnPaint then fills the whole strip itself, so the
    // toolkit must not erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgSysCtrlMax::OnPaint, this);
    // Button clicks are command events and travel up from the child buttons, so this one binding
    // also serves buttons made later.
    Bind(wxEVT_BUTTON, &CDlgSysCtrlMax::OnTabClick, this);
}

void CDlgSysCtrlMax::AddTab(int index, int captionTextId)
{
    m_captions[index] = captionTextId;
    if (m_initialised)
        MakeButton(index, captionTextId);
}

void CDlgSysCtrlMax::InitTabs()
{
    // The buttons are made only once. A later call just selects the first tab again.
    if (!m_initialised) {
        m_initialised = true;
        for (const auto& [index, caption] : m_captions)
            MakeButton(index, caption);
    }
    // The map is ordered by index, so this is the lowest registered page, whatever the order of
    // the AddTab calls.
    if (!m_buttons.empty())
        SelectTab(m_buttons.begin()->first);
}

void CDlgSysCtrlMax::MakeButton(int index, int captionTextId)
{
    // There is one button per index, and registering an index again leaves its button as it is.
    if (m_buttons.count(index))
        return;
    auto* button = new CCxLongTextButton(this, wxID_ANY);
    m_controlIds[button->GetId()] = rules::TabId(index);
    button->SetImages(SkinImagePath("playback_tab.jpg"), SkinImagePath("playback_tab_over.jpg"),
                      SkinImagePath("playback_tab_over.jpg"));
    // A width under 4 pixels means that the pictures gave the button no usable size.
    if (button->GetSize().x < 4)
        button->SetSize(kSettingsTabFallbackSize);
    button->SetButtonText(CLanguage::GetInstance()->GetString(captionTextId));
    button->Show();
    m_buttons[index] = button;
    // Placement follows the index, not the order of creation: adding tab 2 to tabs 1 and 5 moves 5
    // down.
    Restack();
}

// Both loops walk the same unchanged map, so places[i] belongs to the button that supplied
// sizes[i]. StackTabs must return one rectangle for each size.
void CDlgSysCtrlMax::Restack()
{
    std::vector<wxSize> sizes;
    for (const auto& [index, button] : m_buttons)
        sizes.push_back(button->GetSize());
    const std::vector<wxRect> places = rules::StackTabs(sizes);
    size_t i = 0;
    for (const auto& [index, button] : m_buttons)
        button->SetSize(places[i++]);
}

void CDlgSysCtrlMax::SelectTab(int index)
{
    // An index without a button leaves every tab unselected, and the message is still posted.
    for (const auto& [i, button] : m_buttons) {
        button->SetSelected(i == index ? 1 : 0);
        button->Refresh();
    }
    wnd::Post(wnd::TargetOf(GetParent()), settings_msg::UM_TAB_SELECT, static_cast<WPARAM>(index), 0);
}

void CDlgSysCtrlMax::OnTabClick(wxCommandEvent& event)
{
    // The click carries the toolkit's id, which is turned into the control id and then into the
    // page index. Unknown ids are ignored.
    const auto it = m_controlIds.find(event.GetId());
    if (it == m_controlIds.end())
        return;
    // Tabs past the 21st have ids the strip does not serve.
    if (const std::optional<int> index = rules::IndexOfTabId(it->second))
        SelectTab(*index);
}

int CDlgSysCtrlMax::GetStripWidth() const
{
    return m_buttons.empty() ? 0 : m_buttons.begin()->second->GetClientSize().x;
}

CCxLongTextButton* CDlgSysCtrlMax::GetTabButton(int index) const
{
    const auto it = m_buttons.find(index);
    return it == m_buttons.end() ? nullptr : it->second;
}

int CDlgSysCtrlMax::GetTabId(int index) const
{
    const CCxLongTextButton* button = GetTabButton(index);
    if (!button)
        return 0;
    const auto it = m_controlIds.find(button->GetId());
    return it == m_controlIds.end() ? 0 : it->second;
}

void CDlgSysCtrlMax::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(rules::kStripRed, rules::kStripGreen, rules::kStripBlue)));
    dc.Clear();
}
