// The record search page's pane layout.
#include "tarvenor/video/records/search_page/rec_page_layout.h"

#include <algorithm>

namespace rec_page {

namespace page_layout_impl {

constexpr int kInsetColumn = 300;
constexpr int kInsetMargin = 5;
// Equals kInsetColumn plus kInsetMargin, so change the three together.
constexpr int kInsetRightStart = 305;
constexpr int kBandWidth = 285;
constexpr int kBandHeight = 50;
constexpr double kListShare = 0.3;

// Raises right and bottom to at least left and top, so a client area that is too small gives an
// empty box and no negative size: at height 3 the inset pane's bottom of -2 becomes 5.
PlainRect Box(int left, int top, int right, int bottom)
{
    PlainRect out;
    out.left = left;
    out.top = top;
    out.right = std::max(left, right);
    out.bottom = std::max(top, bottom);
    return out;
}

} // namespace page_layout_impl

// Edition 12 wins when both flags are set.
PageEdition PageEditionOf(bool edition12, bool edition18)
{
    if (edition12)
        return PageEdition::kInset;
    return edition18 ? PageEdition::kBand : PageEdition::kPlain;
}

PageLayout LayoutPage(PageEdition edition, int width, int height, int leftWidth, const PlainRect& deviceBox)
{
    using namespace page_layout_impl;
    PageLayout out;
    int right = 0; // where the playback window and the list begin
    switch (edition) {
    case PageEdition::kInset:
        out.condition = Box(kInsetMargin, kInsetMargin, kInsetColumn - kInsetMargin, height - kInsetMargin);
        out.controlsFromFile = true;
        right = kInsetRightStart;
        break;
    case PageEdition::kBand:
        out.band = Box(0, 0, kBandWidth, kBandHeight);
        // Band and condition pane both start at x 0, so the box's pane coordinates hold in the
        // band without conversion.
        out.bandButtonsLeft = deviceBox.left;
        out.bandButtonsWidth = deviceBox.Width();
        out.condition = Box(0, kBandHeight, kBandWidth, height);
        out.controlsFromFile = true;
        right = kBandWidth;
        break;
    case PageEdition::kPlain:
        // The clamp needs width to be 0 or more. A pane wider than the client area takes all of it
        // and leaves the right side empty.
        right = std::clamp(leftWidth, 0, width);
        out.condition = Box(0, 0, right, height);
        break;
    }
    // Rounded down once and used for both boxes, so they meet without a gap: height 601 gives a
    // list of 180 and a playback window ending at 421.
    const int listHeight = static_cast<int>(height * kListShare);
    out.playback = Box(right, 0, width, height - listHeight);
    out.list = Box(right, height - listHeight, width, height);
    return out;
}

} // namespace rec_page
