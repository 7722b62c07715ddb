// The tab of a preview page.
#include "tarvenor/video/preview/preview_tab_rules.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_status_texts.h"

namespace preview_tabs {

// Builds a page's tab from its cell counts: an idle page shows its bare number, a busy one adds
// the active count and a tooltip line per kind of content. Texts come through a lookup function,
// so the rules can run without the language table.
std::wstring LanguageText(int id) { return CLanguage::GetInstance()->GetString(id); }

PageTab TabOf(int pageNumber, const view_grid::CellCounts& counts, const TextOf& textOf)
{
    PageTab tab;
    tab.colour = counts.tabColour;
    const std::wstring number = std::to_wstring(pageNumber);
    if (counts.active == 0) {
        tab.text = number;
        tab.tooltip = number;
        return tab;
    }
    tab.text = number + L"(" + std::to_wstring(counts.active) + L")";
    std::wstring lines;
    if (counts.live > 0) {
        // On page 3 with 5 active cells, 4 live and 1 of them flagged, the tab reads 3(5) and this
        // line ends in 4, then the alarm text and 1 in brackets.
        std::wstring line = textOf(kLiveText) + L":" + std::to_wstring(counts.live);
        if (counts.liveFlagged > 0)
            line += L"(" + textOf(kAlarmText) + L":" + std::to_wstring(counts.liveFlagged) + L")";
        COMMON_AddStringStatus(lines, line, L"\n");
    }
    if (counts.polling > 0)
        COMMON_AddStringStatus(lines, textOf(kPollingText) + L":" + std::to_wstring(counts.polling), L"\n");
    if (counts.pictures > 0)
        COMMON_AddStringStatus(lines, textOf(kPicturesText) + L":" + std::to_wstring(counts.pictures), L"\n");
    if (!lines.empty())
        tab.tooltip = lines;
    return tab;
}

} // namespace preview_tabs
