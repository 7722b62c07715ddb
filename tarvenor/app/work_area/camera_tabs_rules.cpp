// The camera pane's tab choice and placement.
#include "tarvenor/app/work_area/camera_tabs_rules.h"

namespace camera_tabs_rules {

// Decides which camera pane tabs are available and computes the rectangles of tab buttons and
// pages, without touching a window. CollectVisibleTabs runs first, and PlaceTabs takes its result
// together with the measured tab sizes. A lone tab stays in the taken list but loses its button,
// and the pane's expansion decides whether its page shows.
Collected CollectVisibleTabs(const Rights& rights, bool paneExpanded)
{
    // The order must follow the Tab enum, because the loop uses the tab as index.
    const std::array<bool, kTabCount> allowed = {rights.devStatus, rights.ptz,       rights.color,
                                                 rights.voip,      rights.edition11, rights.edition3};
    Collected out;
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (allowed[tab] && rights.pageExists[tab]) {
            out.taken.push_back(static_cast<Tab>(tab));
            out.tabShown[tab] = true;
        }
    }
    if (out.taken.size() == 1) {
        out.tabShown[out.taken.front()] = false;
        out.singleSelected = paneExpanded;
        out.singlePageHidden = !paneExpanded;
    }
    return out;
}

Layout PlaceTabs(const wxRect& client, const Collected& collected, const std::array<wxSize, kTabCount>& tabSizes,
                 int voiceTabWidth, bool edition12, bool edition18)
{
    Layout layout;
    if (collected.taken.empty())
        return layout;
    if (edition12 || edition18) {
        // Status, PTZ, colour and voice side by side.
        int x = edition12 ? 38 : 0;
        for (Tab tab : {kStatus, kPtz, kColor, kVoice}) {
            layout.tabs[tab] = wxRect(wxPoint(x, 0), tabSizes[tab]);
            x += tabSizes[tab].x;
        }
    } else {
        int shownCount = 0;
        Tab first = kTabCount;
        for (Tab tab : collected.taken) {
            if (!collected.tabShown[tab])
                continue;
            if (first == kTabCount)
                first = tab;
            ++shownCount;
        }
        if (shownCount > 0) {
            const wxSize size = tabSizes[first];
            // Three shown tabs counted at 60 in a client 300 wide from 0 start at (300 - 180) / 2
            // = 60. Later tabs advance by the first shown tab's real width.
            int x = client.x + (client.width - shownCount * voiceTabWidth) / 2;
            for (Tab tab : collected.taken) {
                if (!collected.tabShown[tab])
                    continue;
                layout.tabs[tab] = wxRect(wxPoint(x, client.y), size);
                x += size.x;
            }
        }
    }
    int top = collected.taken.size() == 1 ? client.y : client.y + 22;
    if (edition12)
        top += 20;
    else if (edition18)
        top += 13;
    // GetBottom is the last row inside, hence the + 1: with y 0, height 200 and top 42, the pages
    // get 158 rows.
    layout.pages = wxRect(client.x, top, client.width, client.GetBottom() + 1 - top);
    return layout;
}

} // namespace camera_tabs_rules
