/*
 * Builds the tool's window in two steps: Create makes it hidden, and the first OnInitDialog makes
 * the container and the pages, which later showings reuse. GetConfigPage finds the configuration
 * page by its type, and OnOK uses it to tell the end of a grid edit from a normal confirmation.
 */
#include "tarvenor/shell/settings/custom/dlg_custom.h"

#include "controls/base/language.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config.h"
#include "tarvenor/shell/settings/custom/dlg_custom_pages.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"

#include <wx/propgrid/propgrid.h>

bool CDlgCustom::Create(wxWindow* parent)
{
    return CDlgPopupBase::Create(parent, wxSize(kWidth, kHeight), kTemplateId);
}

bool CDlgCustom::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(CLanguage::GetInstance()->GetString(kTextTitle));
    // The frame has no decorations: its size is its client size (setting
    // the client size of a window not yet shown leaves it at 1 x 1 here).
    SetSize(kWidth, kHeight);
    CentreOnScreen();
    if (m_container)
        return true;
    m_container = new CDlgSystemSetMax(this);
    for (const CustomToolPage& page : CreateCustomToolPages(m_container)) {
        m_container->AddPage(page.window, page.templateId, kTextCustomPageCaption);
        m_pages.push_back(page.window);
    }
    m_container->Init();
    m_container->Show();
    m_container->LayoutPopup();
    return true;
}

CDlgCustomConfig* CDlgCustom::GetConfigPage() const
{
    for (wxWindow* page : m_pages)
        if (auto* config = dynamic_cast<CDlgCustomConfig*>(page))
            return config;
    return nullptr;
}

void CDlgCustom::OnOK()
{
    if (CDlgCustomConfig* config = GetConfigPage()) {
        // The focus may sit in an editor inside the grid, so its parents are searched up to this
        // dialog. When the grid is among them, the edit is committed and the popup's own OK
        // handling is skipped.
        for (wxWindow* focus = FindFocus(); focus; focus = focus->GetParent()) {
            if (focus == config->GetGrid()) {
                config->GetGrid()->CommitChangesFromEditor();
                return;
            }
            if (focus == this)
                break;
        }
    }
    CDlgPopupBase::OnOK();
}
