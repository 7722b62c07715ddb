#pragma once
// The pages of the preview pane: how many there are (setting 113), which
// tab comes up selected (setting 116), what a tab change does to the new
// page, how a changed page count is reached, and where a request goes.
#include <optional>
#include <vector>

namespace preview_pages {

inline constexpr int kMaxPages = 12;

// Setting 113 clamped to 1 .. 12.
int PageCountOf(int paneViewMax);

// The tab of setting 116 when it names an existing page, else tab 0.
int InitialTab(int curSelTab, int pageCount);

struct PageCountPlan {
    int destroyFromBack = 0;      // last pages to destroy (their tabs deleted)
    std::vector<int> create;      // page numbers to create (hidden, privileges applied, tab "%d")
    bool operator==(const PageCountPlan&) const = default;
};
// From the tabs there are to setting 113 (at most 12; nothing when equal).
PageCountPlan PlanPageCount(int tabs, int paneViewMax);

struct TabSwitch {
    int curSelTab;                 // written to setting 116
    std::optional<int> splitMode;  // the new page follows setting 77 (a mode with a layout)
    bool openAll = false;          // WM_COMMAND 32933 is posted to the new page
    bool operator==(const TabSwitch&) const = default;
};
// Every page mutes its cells first and the new page resumes its sound;
// pendingOpenAll is cleared when openAll is set.
TabSwitch OnTabChange(int newTab, int setting77, int pageSplitMode, bool pendingOpenAll);

// OpenAllOnShow: every page is marked; the current one is unmarked at once
// and gets the open-all command. The marks after it, by page index.
std::vector<bool> OpenAllMarks(int pageCount, int currentTab);

inline constexpr int kCmdOpenAll = 32933;
inline constexpr int kCmdCapture = 32820;

// A request to the selected page goes nowhere while the tab control has no
// window or no tab is selected; else to that page (0-based).
std::optional<int> SelectedPage(bool tabWindow, int selectedTab, int pageCount);

} // namespace preview_pages
