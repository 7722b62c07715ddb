#pragma once
// Where the settings container, its tab strip and the pages go, which tab
// id a page has, and what selecting a page tells whom: plain geometry and
// decisions the container and both hosts share, tested without a display.
#include <wx/gdicmn.h>

#include <optional>
#include <vector>

namespace settings_container_rules {

// Tab buttons: control id 61000 + page index; the strip serves 21 of them.
constexpr int kFirstTabId = 61000;
constexpr int kServedTabs = 21;
constexpr int TabId(int index) { return kFirstTabId + index; }
// The page index of a served tab id; none for any other id.
std::optional<int> IndexOfTabId(int id);

// The strip's buttons, each sized by its pictures, stacked from the top
// with no gap.
std::vector<wxRect> StackTabs(const std::vector<wxSize>& buttonSizes);

struct Placement {
    wxRect container; // in the parent's client area
    wxRect strip;     // in the container
    wxRect pages;     // in the container, the same for every page
};
// The container over the whole client area of a page-sized parent.
Placement LayoutFill(const wxSize& parentClient, int stripWidth);
// The container inside a popup with a title bar.
Placement LayoutPopup(const wxSize& parentClient, int stripWidth);

// The popup host's container: 1 pixel in from the left and right, 28 below
// the top and 8 above the bottom of its client area.
wxRect PopupHostContainer(const wxSize& client);

// A Save button at `right` and `bottom` pixels from the page's edges.
constexpr int kPopupSaveRight = 30, kPopupSaveBottom = 50; // the popup host
constexpr int kSetupSaveMargin = 20;                       // the work-area host
wxPoint SaveButtonPosition(const wxSize& page, const wxSize& button, int right, int bottom);

// What the container does for the page it is about to show.
enum class OnShown {
    Nothing,
    PostShieldShown, // UM_SHIELD_PAGE_SHOWN to the page
    SendOilShown,    // UM_OIL_PAGE_SHOWN to the host
    PostVideoShown,  // UM_VIDEO_PAGE_SHOWN to the page
};
OnShown WhenShown(int templateId);

// The strip's background.
constexpr unsigned char kStripRed = 222, kStripGreen = 227, kStripBlue = 233;

} // namespace settings_container_rules
