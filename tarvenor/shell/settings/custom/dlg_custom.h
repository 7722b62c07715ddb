#pragma once
// The customisation tool: a 930 x 550 popup whose settings container lists
// its six pages (colours, configuration, editions, layout, privileges,
// language texts). Made once by the main window (command 33307) and shown
// again on later commands; the pages and the container are made at its
// first showing and go with it.
#include "controls/dialogs/dlg_popup_base.h"

#include <vector>

class CDlgSystemSetMax;
class CDlgCustomConfig;

class CDlgCustom : public CDlgPopupBase {
public:
    enum { kTemplateId = 396, kWidth = 930, kHeight = 550, kTextTitle = 39001 };

    CDlgCustom() = default;
    // The window, hidden; false when it cannot be made.
    bool Create(wxWindow* parent);

    CDlgSystemSetMax* GetContainer() const { return m_container; }
    // The pages in registration order (empty before the first showing).
    const std::vector<wxWindow*>& GetPages() const { return m_pages; }
    CDlgCustomConfig* GetConfigPage() const;

protected:
    bool OnInitDialog() override;
    // Enter in the configuration grid ends the edit there; elsewhere as any popup.
    void OnOK() override;

private:
    CDlgSystemSetMax* m_container = nullptr; // child window, with the pages in it
    std::vector<wxWindow*> m_pages;          // children of the container
};
