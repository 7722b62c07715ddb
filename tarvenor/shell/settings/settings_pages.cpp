// The settings hosts' pages. Until the real pages land each is a plain page
// that shows its caption.
#include "tarvenor/shell/settings/settings_pages.h"

#include "controls/base/language.h"
#include "libdeskbase/settings/layout_switches.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <wx/stattext.h>

namespace {

constexpr int kPlainPageCaptionParam = 39002;
constexpr int kPlainPageCaptionVideo = 39004;
constexpr int kPlainPageCaptionMap = 39015;
const wxPoint kPlainPageLabelPlace(20, 20);

SettingsPageEntry PlainPage(wxWindow* parent, int templateId, int captionTextId)
{
    auto* page = new CSettingsPage(parent, templateId);
    new wxStaticText(page, wxID_ANY, wxString(CLanguage::GetInstance()->GetString(captionTextId)), kPlainPageLabelPlace);
    return {page, templateId, captionTextId};
}

std::vector<SettingsPageEntry> ClientPages(wxWindow* parent)
{
    std::vector<SettingsPageEntry> pages;
    pages.push_back(PlainPage(parent, settings_msg::kTemplateSysParam, kPlainPageCaptionParam));
    pages.push_back(PlainPage(parent, settings_msg::kTemplateSysVideo, kPlainPageCaptionVideo));
    if (CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap())
        pages.push_back(PlainPage(parent, settings_msg::kTemplateSysMap, kPlainPageCaptionMap));
    return pages;
}

} // namespace

std::vector<SettingsPageEntry> CreateSystemSetPages(wxWindow* parent) { return ClientPages(parent); }

std::vector<SettingsPageEntry> CreateSystemSetupPages(wxWindow* parent)
{
    // The alarm linkage (409, text 30003), alarm shield (254, text 81015)
    // and oil sensor (357, text 27086) pages follow here once they exist.
    return ClientPages(parent);
}
