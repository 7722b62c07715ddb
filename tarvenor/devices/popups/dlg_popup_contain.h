#pragma once
// The popup container: shows one child page as a modal popup with the
// skinned title bar. It creates the page itself from a page id (the alarm
// shield page, the decoder-card page) or borrows a page that exists and
// gives it back, hidden, to its old parent when it closes. The hosted page
// ends it by sending UM_CLOSE_CONTAINER to its parent.
#include "controls/dialogs/dlg_popup_base.h"

#include <wx/weakref.h>

class CDlgPopupContain : public CDlgPopupBase {
public:
    enum { kTemplateId = 454, kTemplateWidth = 284, kTemplateHeight = 285 };

    CDlgPopupContain();
    ~CDlgPopupContain() override;

    // The page to create (before DoModal): 254 or 477; other ids create none.
    void SetPageId(int id);
    // Borrows page; a page the container created before is destroyed first.
    void SetPage(wxWindow* page);
    // Creates the window (once) and runs it; IDCANCEL when the page closes it.
    ModalResult DoModal();
    // Creates the window without running it (DoModal does it when needed).
    bool CreateContainer();

    wxWindow* GetPage() const { return m_page.get(); }
    int GetPageId() const { return m_pageId; }

protected:
    int OnCreateHook() override;
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void CreatePage();
    void DestroyOwnPage();
    // The borrowed page goes back to its lender, hidden.
    void ReturnPage();

    wxWeakRef<wxWindow> m_page;
    int m_pageId = -1;
    wxWeakRef<wxWindow> m_lender;
    bool m_lent = false;     // the borrowed page is the container's child now
    wxSize m_pageSize;       // the page's client size when it was first laid out
};
