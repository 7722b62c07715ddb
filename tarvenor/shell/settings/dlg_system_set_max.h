#pragma once
// The vertical tab container of settings pages: a tab strip on the left and
// the selected page beside it. Used by both settings hosts and by other
// popups (the customisation tool).
//
//   auto* container = new CDlgSystemSetMax(host);
//   container->AddPage(new CMyPage(container), templateId, captionTextId);
//   ...
//   container->Init();          // caption, LayoutFill, selects page 0
//   container->LayoutPopup();   // a popup host with a title bar
//
// The container does not own its pages: the host destroys them (a page is
// a child window of the container, so destroying the container takes them
// with it). Closing: a page posts WM_CLOSE (settings_msg::WM_CLOSE) to the
// container, which posts it on to its host.
#include "controls/window/message_window.h"

#include <map>

#include <wx/panel.h>
#include <wx/weakref.h>

class CDlgSysCtrlMax;

class CDlgSystemSetMax : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 478, kCaptionTextId = 39001 };

    explicit CDlgSystemSetMax(wxWindow* host);
    ~CDlgSystemSetMax() override;

    // The new page's index (the number of pages added before), or -1 for a
    // null page. The page becomes a hidden child of the container.
    int AddPage(wxWindow* page, int templateId, int captionTextId);

    // The container's initialisation: its text, LayoutFill, and the strip's
    // buttons with page 0 selected.
    void Init();

    // Over the parent's whole client area (settings hosts).
    void LayoutFill();
    // Inside a popup with a title bar (other popups).
    void LayoutPopup();

    // Shows page index (as a click on its tab does, without the strip).
    void ShowPage(int index);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetCurrentPage() const { return m_current; }
    wxWindow* GetPage(int index) const;
    int GetPageTemplate(int index) const;
    // The index of the first page of the template, -1 when none.
    int FindPageByTemplate(int templateId) const;
    CDlgSysCtrlMax* GetStrip() const { return m_strip; }

private:
    struct PageRecord {
        wxWeakRef<wxWindow> page;
        int templateId = 0;
        int captionTextId = 0;
    };
    void ApplyPlacement(const wxRect& container, const wxRect& strip, const wxRect& pages);
    void OnPaint(wxPaintEvent& event);

    std::map<int, PageRecord> m_pages;
    int m_current = -1;
    CDlgSysCtrlMax* m_strip = nullptr; // child window
};
