#pragma once
// Which tabs of the camera pane are shown and where tabs and pages go.
#include <array>
#include <vector>

#include <wx/gdicmn.h>

namespace camera_tabs_rules {

// Tabs in the order they are collected.
enum Tab { kStatus, kPtz, kColor, kVoice, kCallStatus, kPtzEdition3, kTabCount };

// Tab button ids (also their commands).
constexpr std::array<int, kTabCount> kTabIds = {1014, 1007, 1005, 1006, 1089, 1008};
// Caption language texts; 0 keeps the fixed caption.
constexpr std::array<int, kTabCount> kTabTexts = {33114, 33102, 33103, 25021, 0, 33102};

struct Rights {
    bool devStatus = false;
    bool ptz = false;
    bool color = false;
    bool voip = false;
    bool edition11 = false; // call status
    bool edition3 = false;  // the edition's own PTZ page
    // Which pages exist: a tab without its page is never taken.
    std::array<bool, kTabCount> pageExists{};
};

struct Collected {
    std::vector<Tab> taken;        // in order
    std::array<bool, kTabCount> tabShown{};
    // With exactly one tab: its page is shown alone when the pane is
    // expanded (the tab is then selected) and hidden when it is collapsed.
    bool singleSelected = false;
    bool singlePageHidden = false;
};
Collected CollectVisibleTabs(const Rights& rights, bool paneExpanded);

struct Layout {
    std::array<wxRect, kTabCount> tabs{}; // only for shown tabs
    wxRect pages;
};
// Tabs and pages for the client rectangle. tabSizes are the tabs' own sizes;
// voiceTabWidth is the width the centred row counts per tab.
Layout PlaceTabs(const wxRect& client, const Collected& collected, const std::array<wxSize, kTabCount>& tabSizes,
                 int voiceTabWidth, bool edition12, bool edition18);

} // namespace camera_tabs_rules
