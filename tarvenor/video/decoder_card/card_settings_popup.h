#pragma once
// The modal popup that shows the decoder-card settings page the main window
// keeps: it borrows the page for its run and gives it back to its old
// parent, hidden, when it closes.
#include "controls/dialogs/dlg_popup_base.h"

class CDlgKT5500RWSet;

class CCardSettingsPopup : public CDlgPopupBase {
public:
    CCardSettingsPopup(wxWindow* parent, CDlgKT5500RWSet* page);
    ~CCardSettingsPopup() override;

    CDlgKT5500RWSet* GetPage() const { return m_page; }

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    CDlgKT5500RWSet* m_page;   // borrowed
    wxWindow* m_oldParent;
};

// Runs the popup over parent with the page; the modal result.
int RunCardSettingsPopup(wxWindow* parent, CDlgKT5500RWSet* page);
