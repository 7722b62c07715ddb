#include "tarvenor/shell/settings/custom/dlg_custom_pages.h"

#include "controls/dialogs/dlg_child_base.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config.h"

#include <wx/stattext.h>

namespace {

// A page whose window is not built yet: its name on a plain page.
wxWindow* PlainPage(wxWindow* parent, int templateId, const wchar_t* name)
{
    auto* page = new CDlgChildBase(parent, templateId);
    new wxStaticText(page, wxID_ANY, name, wxPoint(20, 20));
    return page;
}

} // namespace

std::vector<CustomToolPage> CreateCustomToolPages(wxWindow* parent)
{
    return {
        {PlainPage(parent, kTemplateCustomStyleColor, L"CDlgCustomStyleColor"), kTemplateCustomStyleColor},
        {new CDlgCustomConfig(parent), kTemplateCustomConfig},
        {PlainPage(parent, kTemplateCustomVersion, L"CDlgCustomVersion"), kTemplateCustomVersion},
        {PlainPage(parent, kTemplateCustomLayout, L"CDlgCustomLayout"), kTemplateCustomLayout},
        {PlainPage(parent, kTemplateCustomPrivileage, L"CDlgCustomPrivileage"), kTemplateCustomPrivileage},
        {PlainPage(parent, kTemplateCustomLanguage, L"CDlgCustomLanguage"), kTemplateCustomLanguage},
    };
}
