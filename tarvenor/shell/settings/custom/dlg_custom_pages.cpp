/*
 * Creates the tool's page windows under one parent and pairs each with its template id, so the
 * caller can register them without knowing the page classes.
 */
#include "tarvenor/shell/settings/custom/dlg_custom_pages.h"

#include "tarvenor/shell/settings/custom/dlg_custom_config.h"
#include "tarvenor/shell/settings/custom/dlg_custom_language.h"
#include "tarvenor/shell/settings/custom/dlg_custom_layout.h"
#include "tarvenor/shell/settings/custom/dlg_custom_privileage.h"
#include "tarvenor/shell/settings/custom/dlg_custom_style_color.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version.h"

std::vector<CustomToolPage> CreateCustomToolPages(wxWindow* parent)
{
    // A braced list is evaluated from left to right, so the windows are also created in this
    // order.
    return {
        {new CDlgCustomStyleColor(parent), kTemplateCustomStyleColor},
        {new CDlgCustomConfig(parent), kTemplateCustomConfig},
        {new CDlgCustomVersion(parent), kTemplateCustomVersion},
        {new CDlgCustomLayout(parent), kTemplateCustomLayout},
        {new CDlgCustomPrivileage(parent), kTemplateCustomPrivileage},
        {new CDlgCustomLanguage(parent), kTemplateCustomLanguage},
    };
}
