// The settings hosts' pages.
#include "tarvenor/shell/settings/settings_pages.h"

#include "libdeskbase/settings/layout_switches.h"
#include "tarvenor/shell/settings/dlg_sys_map.h"
#include "tarvenor/shell/settings/dlg_sys_param.h"
#include "tarvenor/shell/settings/dlg_sys_video.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <array>

namespace {

constexpr int kCaptionParam = 39002;
constexpr int kCaptionVideo = 39004;
constexpr int kCaptionMap = 39015;

struct UpperPage {
    SettingsPageKind kind;
    int templateId;
    int captionTextId;
};
// The array's order is the tab order of these pages after the client's own.
constexpr std::array<UpperPage, 3> kUpperPages{{
    {SettingsPageKind::AlarmLinkage, settings_msg::kTemplateLinkage, 30003},
    {SettingsPageKind::AlarmShield, settings_msg::kTemplateShield, 81015},
    {SettingsPageKind::OilSensor, settings_msg::kTemplateOil, 27086},
}};

std::array<SettingsPageMaker, kUpperPages.size()>& Makers()
{
    // A static inside the function is built on first use, so a maker can be set even while other
    // files' globals are still being initialised.
    static std::array<SettingsPageMaker, kUpperPages.size()> makers;
    return makers;
}

// The kind's number is the slot, so kinds must stay within 0 to 2; at() throws std::out_of_range
// beyond that.
SettingsPageMaker& MakerOf(SettingsPageKind kind) { return Makers().at(static_cast<size_t>(kind)); }

std::vector<SettingsPageEntry> ClientPages(wxWindow* parent)
{
    std::vector<SettingsPageEntry> pages;
    // The parameters page comes first and so becomes page 0, the one Init selects.
    pages.push_back({new CDlgSysParam(parent), settings_msg::kTemplateSysParam, kCaptionParam});
    pages.push_back({new CDlgSysVideo(parent), settings_msg::kTemplateSysVideo, kCaptionVideo});
    // Without the real map there is no map tab and the pages after it move up one, so find a page
    // by its template id, not by a fixed index.
    if (CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap())
        pages.push_back({new CDlgSysMap(parent), settings_msg::kTemplateSysMap, kCaptionMap});
    return pages;
}

} // namespace

// Replaces the kind's earlier maker. Pages already made stay, but their later queries use the new
// one.
void SetSettingsPageMaker(SettingsPageKind kind, SettingsPageMaker maker) { MakerOf(kind) = std::move(maker); }

void StartSettingsPageQuery(SettingsPageKind kind, wxWindow* page)
{
    const SettingsPageMaker& maker = MakerOf(kind);
    // A maker may come without startQuery; the call then does nothing, as it does for a null page.
    if (page && maker.startQuery)
        maker.startQuery(page);
}

std::vector<SettingsPageEntry> CreateSystemSetPages(wxWindow* parent) { return ClientPages(parent); }

std::vector<SettingsPageEntry> CreateSystemSetupPages(wxWindow* parent)
{
    std::vector<SettingsPageEntry> pages = ClientPages(parent);
    for (const UpperPage& upper : kUpperPages) {
        const SettingsPageMaker& maker = MakerOf(upper.kind);
        // A kind with no maker, or whose maker returns null, gets no tab. This is why the
        // work-area host looks for the oil page before starting its query.
        if (wxWindow* page = maker.make ? maker.make(parent) : nullptr)
            pages.push_back({page, upper.templateId, upper.captionTextId});
    }
    return pages;
}
