// The page host window.
#include "plugin/config/libconfig_termsetup/pages/dlg_main.h"

#include "controls/skin/cx_text_button.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_status.h"
#include "plugin/config/libconfig_termsetup/pages/page_host_slot.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/status_log.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

// Hosts the parameter pages: it creates one hidden page and one header button per table row, shows
// the selected page and runs its reads and writes. A header's window id equals its page id, so a
// click leads straight to SelectPage, which reads a page the first time it is shown. OnGetParam
// and OnSetParam work on m_currentId and report start and result to the status pane. InitPages has
// to follow construction, since it sets the final button captions, lays the window out and selects
// the first page.
CDlgMain::CDlgMain(wxWindow* parent, int deviceType, int deviceModel)
    : CDlgChildBase(parent, wxID_ANY, wxDefaultPosition, termsetup::DluSize(698, 349))
{
    m_set = new CCxTextButton(this, kSetId, wxString::FromUTF8("设置参数"), termsetup::DluPoint(437, 325),
                              termsetup::DluSize(47, 17));
    m_get = new CCxTextButton(this, kGetId, wxString::FromUTF8("获得参数"), termsetup::DluPoint(375, 325),
                              termsetup::DluSize(47, 17));
    m_status = new CDlgStatus(this);
    m_status->Show();
    for (const TermPageInfo& row : TermPagesFor(deviceType, deviceModel)) {
        CDlgCfgBase* page = row.create ? row.create(this) : nullptr;
        // Rows without a page are skipped before the map is touched, so each entry has a page;
        // LayoutPages and SelectPage use that pointer unchecked.
        if (!page)
            continue;
        page->Hide();
        page->FitControls();
        m_pages[row.pageId].page = page;
        AddPageHeader(row.pageId, row.captionId);
    }
    FitHeaderWidths();
    m_get->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGetParam(); });
    m_set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetParam(); });
    // The range covers the header ids 3000 to 3100; the get and set buttons, 1002 and 1003, lie
    // outside it and have their own handlers.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { SelectPage(event.GetId()); }, kFirstPageId, kLastPageId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutPages();
    });
    Bind(wxEVT_PAINT, &CDlgMain::OnPaint, this);
}

CDlgMain::~CDlgMain()
{
    // The host may destroy its container first: the entry points must not
    // reach this window afterwards.
    termsetup::ForgetPageHost(this);
    // Does nothing if the pages were already destroyed, because DestroyPages empties the map and
    // clears m_status.
    DestroyPages();
}

void CDlgMain::AddPageHeader(int id, int captionId)
{
    auto* header = new CCxButton();
    // When the window cannot be made, the object is deleted here and the entry's header stays
    // null; the page itself remains in the map.
    if (!header->Create(this, id, wxString(), wxDefaultPosition, wxDefaultSize)) {
        delete header;
        return;
    }
    header->SetImages(SkinImagePath("playback_tab_config.jpg"), SkinImagePath("playback_tab_config_over.jpg"));
    // A theme without the header pictures still gets usable headers.
    if (header->GetSize().x <= 1 || header->GetSize().y <= 1)
        header->SetSize(kHeaderWidth, kHeaderHeight);
    header->SetButtonText(termsetup::TermText(captionId));
    header->SetTextColor(0x808080);
    header->SetHoverTextColor(0x050505);
    header->Show();
    m_pages[id].header = header;
}

void CDlgMain::FitHeaderWidths()
{
    // Every header as wide as the widest caption needs, and never narrower
    // than its picture: a caption is never cut.
    int width = 0;
    for (const auto& [id, entry] : m_pages) {
        // With pictures 120 pixels wide and a widest caption of 118, the result is 118 + 2 * 8 =
        // 134 for each header.
        if (entry.header)
            width = std::max({width, entry.header->GetSize().x, CaptionWidth(entry.header) + 2 * kCaptionMargin});
    }
    for (const auto& [id, entry] : m_pages) {
        if (entry.header)
            entry.header->SetSize(width, entry.header->GetSize().y);
    }
}

int CDlgMain::CaptionWidth(CCxButton* button)
{
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    wxClientDC dc(button);
    // Measures in the global font where there is one; otherwise the device context keeps its own
    // font.
    if (font.IsOk())
        dc.SetFont(font);
    return dc.GetTextExtent(button->GetButtonText()).x;
}

void CDlgMain::InitPages()
{
    m_get->SetImages();
    m_get->SetButtonText(termsetup::TermText(16600));
    m_set->SetImages();
    m_set->SetButtonText(termsetup::TermText(16601));
    // The buttons keep their template size whatever the pictures measure,
    // widened where a caption needs more: set ends where the template's set
    // ends, get stands the template's gap before it.
    const wxSize size = termsetup::DluSize(47, 17);
    // The gap is 15 units, 22 pixels, and the right edge is 726. A set caption of 80 pixels makes
    // that button 96 wide, from 630 to 726, so the get button ends at 608.
    const int gap = termsetup::DluX(437 - 375 - 47);
    const int setRight = termsetup::DluX(437 + 47);
    const int setWidth = std::max(size.x, CaptionWidth(m_set) + 2 * kCaptionMargin);
    const int getWidth = std::max(size.x, CaptionWidth(m_get) + 2 * kCaptionMargin);
    m_set->SetSize(setRight - setWidth, m_set->GetPosition().y, setWidth, size.y);
    m_get->SetSize(setRight - setWidth - gap - getWidth, m_get->GetPosition().y, getWidth, size.y);
    // LayoutPages keeps the buttons' x and size and changes only their y, so both must be placed
    // before it runs. SelectPage then starts the first read.
    LayoutPages();
    SelectPage(kFirstPageId);
}

void CDlgMain::DestroyPages()
{
    // Cleared pointers matter after this point: LayoutPages and SendStatus test m_status, and an
    // empty map ends LayoutPages early.
    if (m_status) {
        m_status->Destroy();
        m_status = nullptr;
    }
    for (auto& [id, entry] : m_pages) {
        if (entry.header)
            entry.header->Destroy();
        if (entry.page)
            entry.page->Destroy();
    }
    m_pages.clear();
}

void CDlgMain::LayoutPages()
{
    if (m_pages.empty())
        return;
    const wxSize client = GetClientSize();
    wxSize headerSize(kHeaderWidth, kHeaderHeight);
    for (const auto& [id, entry] : m_pages) {
        if (entry.header) {
            headerSize = entry.header->GetClientSize();
            break;
        }
    }
    // The first page's width is applied to all pages, and the status pane starts where they end.
    const int pageWidth = m_pages.begin()->second.page->GetClientSize().x;
    int row = 0;
    for (const auto& [id, entry] : m_pages) {
        if (entry.header)
            entry.header->SetSize(0, row * (headerSize.y + 1), headerSize.x, headerSize.y);
        // Counted even without a header, so a missing one leaves a gap in the column. With headers
        // 30 high, the third row starts at 2 * 31 = 62.
        ++row;
        entry.page->SetSize(headerSize.x, 0, pageWidth, client.y - 40);
    }
    if (m_status)
        m_status->SetSize(headerSize.x + pageWidth, 0, client.x - headerSize.x - pageWidth - 10, client.y - 10);
    // The get and set buttons keep their template columns in the band the
    // pages leave free at the bottom, above the pages.
    for (CCxTextButton* button : {m_get, m_set}) {
        const wxSize size = button->GetSize();
        // Centres the button in the bottom 40 pixels: with a client height of 567 and a button 27
        // high, y is 527 + 6 = 533.
        button->Move(button->GetPosition().x, std::max(0, client.y - 40 + (40 - size.y) / 2));
        button->Raise();
    }
}

void CDlgMain::SelectPage(int id)
{
    // Set before the pages are walked because OnGetParam, called below, takes its page from it. An
    // id that is not in the map hides all pages and reads nothing.
    m_currentId = id;
    CDlgCfgBase* selected = nullptr;
    for (auto& [pageId, entry] : m_pages) {
        const bool match = pageId == id;
        if (entry.header) {
            entry.header->SetSelected(match ? 1 : 0);
            entry.header->Refresh();
        }
        entry.page->Show(match);
        if (match)
            selected = entry.page;
    }
    if (!selected)
        return;
    selected->Show();
    if (!selected->IsLoaded())
        OnGetParam();
}

CDlgCfgBase* CDlgMain::GetPage(int id) const
{
    const auto found = m_pages.find(id);
    return found == m_pages.end() ? nullptr : found->second.page;
}

void CDlgMain::SendStatus(uint32_t message, int id, int result)
{
    if (m_status)
        wnd::Send(m_status->GetTargetId(), message, static_cast<WPARAM>(id), result);
}

void CDlgMain::OnGetParam()
{
    // The local copy keeps the start and result messages on the same page id, even if the
    // selection changes during the read.
    const int id = m_currentId;
    CDlgCfgBase* page = GetPage(id);
    SendStatus(termsetup::UM_CFG_GET_START, id, 0);
    int result = 0;
    if (page) {
        result = page->GetParam() != 0 ? 1 : 0;
        // Marked loaded even when the read failed, so selecting the page again does not repeat the
        // read; the get button does.
        page->SetLoaded();
        page->Refresh();
    }
    SendStatus(termsetup::UM_CFG_GET_RESULT, id, result);
}

void CDlgMain::OnSetParam()
{
    const int id = m_currentId;
    CDlgCfgBase* page = GetPage(id);
    SendStatus(termsetup::UM_CFG_SET_START, id, 0);
    // Without a page for the id, the result stays 0 and is still reported, so each start message
    // gets its result.
    int result = 0;
    if (page) {
        result = page->SetParam() != 0 ? 1 : 0;
        page->Refresh();
    }
    SendStatus(termsetup::UM_CFG_SET_RESULT, id, result);
}

wxString CDlgMain::GetPageTitle(int id) const
{
    const auto found = m_pages.find(id);
    if (found == m_pages.end() || !found->second.header)
        return wxString();
    return found->second.header->GetButtonText();
}

void CDlgMain::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (m_pages.empty())
        return;
    int headerWidth = kHeaderWidth;
    for (const auto& [id, entry] : m_pages) {
        if (entry.header) {
            headerWidth = entry.header->GetSize().x;
            break;
        }
    }
    // Fills the header column down to the bottom of the window, so the strip below the last header
    // has the column's colour too.
    FillRectColor(dc, wxRect(0, 0, headerWidth, client.y), 0xE9E3DE);
}
