// The settings page container: pages by index, selection, placement, closing.
#include "tarvenor/shell/settings/dlg_system_set_max.h"

#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "tarvenor/shell/settings/dlg_sys_ctrl_max.h"
#include "tarvenor/shell/settings/settings_container_rules.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <wx/dcbuffer.h>

namespace rules = settings_container_rules;

// Wires the container between tab strip, pages and host. Pages come later through AddPage, and
// Init follows once they are in.
CDlgSystemSetMax::CDlgSystemSetMax(wxWindow* host)
    : CMessageWindowT<wxPanel>(host, kTemplateId, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL | wxBORDER_NONE | wxCLIP_CHILDREN)
{
    // OnPaint covers the whole client area, so no separate erasing is wanted; the buffered paint
    // DC used there needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgSystemSetMax::OnPaint, this);
    m_strip = new CDlgSysCtrlMax(this);
    OnMessage(settings_msg::UM_TAB_SELECT, [this](WPARAM index, LPARAM, wnd::MessagePayload&) {
        ShowPage(static_cast<int>(index));
        return LRESULT(0);
    });
    // The oil page's notice goes on to the host.
    OnMessage(settings_msg::UM_OIL_PAGE_SHOWN, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        // Sent, not posted, so the host's answer goes back to the sender.
        return wnd::Send(wnd::TargetOf(GetParent()), settings_msg::UM_OIL_PAGE_SHOWN, wParam, lParam);
    });
    OnMessage(settings_msg::WM_CLOSE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Posted, so the current handler finishes before the host reacts and possibly destroys
        // this container.
        wnd::Post(wnd::TargetOf(GetParent()), settings_msg::WM_CLOSE);
        return LRESULT(0);
    });
    // A page that closes its parent through the toolkit reaches the host too.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { wnd::Post(wnd::TargetOf(GetParent()), settings_msg::WM_CLOSE); });
}

CDlgSystemSetMax::~CDlgSystemSetMax()
{
    // The page records go; the pages are the host's.
    m_pages.clear();
}

// Returns the page's index, or -1 for a null page, which adds nothing. Indexes are the current map
// size and run from 0 without gaps; removing single records would let an index be given out twice.
int CDlgSystemSetMax::AddPage(wxWindow* page, int templateId, int captionTextId)
{
    if (!page)
        return -1;
    const int index = static_cast<int>(m_pages.size());
    if (page->GetParent() != this)
        page->Reparent(this);
    // Stays hidden until ShowPage selects it.
    page->Hide();
    m_pages[index] = PageRecord{page, templateId, captionTextId};
    m_strip->AddTab(index, captionTextId);
    return index;
}

// Called after the pages are added. The tabs are set up before LayoutFill, which asks the strip
// for its width.
void CDlgSystemSetMax::Init()
{
    SetLabel(CLanguage::GetInstance()->GetString(kCaptionTextId));
    m_strip->InitTabs();
    m_strip->Show();
    LayoutFill();
}

void CDlgSystemSetMax::LayoutFill()
{
    if (!GetParent())
        return;
    const rules::Placement p = rules::LayoutFill(GetParent()->GetClientSize(), m_strip->GetStripWidth());
    ApplyPlacement(p.container, p.strip, p.pages);
}

void CDlgSystemSetMax::LayoutPopup()
{
    if (!GetParent())
        return;
    const rules::Placement p = rules::LayoutPopup(GetParent()->GetClientSize(), m_strip->GetStripWidth());
    ApplyPlacement(p.container, p.strip, p.pages);
}

// The container's rectangle is in the host's client area, the other two in the container's own.
// Hidden pages get the same size, so switching needs no new layout.
void CDlgSystemSetMax::ApplyPlacement(const wxRect& container, const wxRect& strip, const wxRect& pages)
{
    SetSize(container);
    m_strip->SetSize(strip);
    for (const auto& [index, record] : m_pages)
        if (record.page)
            record.page->SetSize(pages);
}

// An unknown index or a page that no longer exists leaves the present page showing.
void CDlgSystemSetMax::ShowPage(int index)
{
    const auto it = m_pages.find(index);
    if (it == m_pages.end() || !it->second.page)
        return;
    m_current = index;
    wxWindow* page = it->second.page.get();
    // The shield and video notices are posted and arrive after the page has been shown. The oil
    // notice is sent to this container, whose handler passes it to the host, so it is dealt with
    // before the page appears.
    switch (rules::WhenShown(it->second.templateId)) {
    case rules::OnShown::PostShieldShown:
        wnd::Post(wnd::TargetOf(page), settings_msg::UM_SHIELD_PAGE_SHOWN);
        break;
    case rules::OnShown::SendOilShown:
        wnd::Send(GetTargetId(), settings_msg::UM_OIL_PAGE_SHOWN);
        break;
    case rules::OnShown::PostVideoShown:
        // The video page answers by selecting the stored close times again.
        wnd::Post(wnd::TargetOf(page), settings_msg::UM_VIDEO_PAGE_SHOWN);
        break;
    case rules::OnShown::Nothing: break;
    }
    // The others are hidden before the new page is shown, so two pages are never visible together.
    for (const auto& [i, record] : m_pages)
        if (i != index && record.page)
            record.page->Hide();
    page->Show();
    // A host still hidden (the work area's page) takes no focus away.
    if (page->IsShownOnScreen())
        page->SetFocus();
    page->Raise();
}

wxWindow* CDlgSystemSetMax::GetPage(int index) const
{
    const auto it = m_pages.find(index);
    return it == m_pages.end() ? nullptr : it->second.page.get();
}

int CDlgSystemSetMax::GetPageTemplate(int index) const
{
    const auto it = m_pages.find(index);
    return it == m_pages.end() ? 0 : it->second.templateId;
}

// Skips a record whose page is gone, so a found index always leads to a page in GetPage.
int CDlgSystemSetMax::FindPageByTemplate(int templateId) const
{
    for (const auto& [index, record] : m_pages)
        if (record.templateId == templateId && record.page)
            return index;
    return -1;
}

void CDlgSystemSetMax::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
}
