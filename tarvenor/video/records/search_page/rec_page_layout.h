#pragma once
// Where the record search page puts its panes: the condition pane on the
// left, the playback window above the result list on its right. Two
// editions place the pane their own way: one insets it in a fixed 300-pixel
// column, the other puts a page switch band above it.
#include "controls/layout/plain_rect.h"

namespace rec_page {

enum class PageEdition { kPlain, kInset, kBand };
// Edition 12 insets the pane, edition 18 puts the band above it.
PageEdition PageEditionOf(bool edition12, bool edition18);

struct PageLayout {
    PlainRect band;              // empty without the band
    int bandButtonsLeft = 0;     // the band's buttons, in its own coordinates
    int bandButtonsWidth = 0;
    PlainRect condition;
    PlainRect playback;
    PlainRect list;
    bool controlsFromFile = false; // the pane's controls from the window-position file
};

// For a client area of width x height (at least one pixel high); leftWidth
// is the pane's width in the plain layout; deviceBox the pane's device group
// box in the pane's coordinates, which the band's buttons line up with.
PageLayout LayoutPage(PageEdition edition, int width, int height, int leftWidth, const PlainRect& deviceBox);

} // namespace rec_page
