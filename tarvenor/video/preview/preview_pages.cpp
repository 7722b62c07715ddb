// The pages of the preview pane.
#include "tarvenor/video/preview/preview_pages.h"

#include "tarvenor/video/grid/split_modes.h"

#include <algorithm>

namespace preview_pages {

// Turns stored settings and the tab state into plain plans and values; no window is touched here,
// so the caller carries them out. Indexes coming from settings or the tab control are checked
// against the page count before use.
int PageCountOf(int paneViewMax) { return std::clamp(paneViewMax, 1, kMaxPages); }

int InitialTab(int curSelTab, int pageCount) { return curSelTab >= 0 && curSelTab < pageCount ? curSelTab : 0; }

PageCountPlan PlanPageCount(int tabs, int paneViewMax)
{
    PageCountPlan plan;
    const int target = PageCountOf(paneViewMax);
    // Only one side applies: 5 tabs with a target of 3 destroy 2, while 2 tabs with a target of 4
    // create pages 3 and 4.
    if (target < tabs)
        plan.destroyFromBack = tabs - target;
    for (int index = tabs; index < target; ++index)
        plan.create.push_back(index + 1);
    return plan;
}

TabSwitch OnTabChange(int newTab, int setting77, int pageSplitMode, bool pendingOpenAll)
{
    TabSwitch change{newTab, std::nullopt, pendingOpenAll};
    // A stored value without a layout is not followed.
    if (setting77 != pageSplitMode && view_grid::IsSplitMode(setting77))
        change.splitMode = setting77;
    return change;
}

std::vector<bool> OpenAllMarks(int pageCount, int currentTab)
{
    // A negative count becomes 0 first, since the cast would turn it into a huge size.
    std::vector<bool> marks(static_cast<size_t>(std::max(pageCount, 0)), true);
    if (currentTab >= 0 && currentTab < pageCount)
        marks[static_cast<size_t>(currentTab)] = false;
    return marks;
}

std::optional<int> SelectedPage(bool tabWindow, int selectedTab, int pageCount)
{
    if (!tabWindow || selectedTab < 0 || selectedTab >= pageCount)
        return std::nullopt;
    return selectedTab;
}

} // namespace preview_pages
