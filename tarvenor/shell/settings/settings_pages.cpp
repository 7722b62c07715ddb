// The settings hosts' pages.
#include "tarvenor/shell/settings/settings_pages.h"

#include "libdeskbase/settings/layout_switches.h"
#include "tarvenor/alarm/linkage/dlg_linkage_alarm.h"
#include "tarvenor/alarm/shield/dlg_alarm_shiled_set.h"
#include "tarvenor/devices/settings/dlg_oil_resistance.h"
#include "tarvenor/shell/settings/dlg_sys_map.h"
#include "tarvenor/shell/settings/dlg_sys_param.h"
#include "tarvenor/shell/settings/dlg_sys_video.h"
#include "tarvenor/shell/settings/settings_page.h"

namespace {

constexpr int kCaptionParam = 39002;
constexpr int kCaptionVideo = 39004;
constexpr int kCaptionMap = 39015;
constexpr int kCaptionLinkage = 30003;
constexpr int kCaptionShield = 81015;
constexpr int kCaptionOil = 27086;

std::vector<SettingsPageEntry> ClientPages(wxWindow* parent)
{
    std::vector<SettingsPageEntry> pages;
    pages.push_back({new CDlgSysParam(parent), settings_msg::kTemplateSysParam, kCaptionParam});
    pages.push_back({new CDlgSysVideo(parent), settings_msg::kTemplateSysVideo, kCaptionVideo});
    if (CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap())
        pages.push_back({new CDlgSysMap(parent), settings_msg::kTemplateSysMap, kCaptionMap});
    return pages;
}

} // namespace

std::vector<SettingsPageEntry> CreateSystemSetPages(wxWindow* parent) { return ClientPages(parent); }

std::vector<SettingsPageEntry> CreateSystemSetupPages(wxWindow* parent)
{
    std::vector<SettingsPageEntry> pages = ClientPages(parent);
    pages.push_back({new CDlgLinkageAlarm(parent), settings_msg::kTemplateLinkage, kCaptionLinkage});
    pages.push_back({new CDlgAlarmShiledSet(parent), settings_msg::kTemplateShield, kCaptionShield});
    // Its tables are fetched when the page is first shown.
    pages.push_back({new CDlgOilResistance(parent, false), settings_msg::kTemplateOil, kCaptionOil});
    return pages;
}
