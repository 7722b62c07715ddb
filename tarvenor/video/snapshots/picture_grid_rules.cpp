/*
 * Computes the rectangles for the picture grid, for a picture inside a window and for the printed
 * page. LayOut takes its shape from GridShape and yields window rectangles, while FitPicture and
 * SnapshotRect place a picture inside a given area. PlacePrint scales the on-screen rectangle to
 * the page width. The functions keep no state between calls.
 */
#include "tarvenor/video/snapshots/picture_grid_rules.h"

#include <algorithm>

namespace picture_grid_rules {

wxSize GridShape(int layoutType, int gridMode)
{
    if (layoutType == 2)
        return {1, 4};
    switch (gridMode) {
    case 1: return {2, 2};
    case 2: return {3, 3};
    case 3: return {4, 4};
    case 4: return {3, 2};
    default: return {1, 4};
    }
}

Layout LayOut(int layoutType, int gridMode, int selected, const wxSize& client)
{
    Layout layout;
    // Layout type 2 is a grid even in mode 0; for other types mode 0 shows the selected window
    // alone.
    if (layoutType == 2 || gridMode != 0) {
        const wxSize shape = GridShape(layoutType, gridMode); // columns x rows
        const int columns = shape.x;
        const int rows = shape.y;
        const int columnWidth = client.x / columns;
        // Integer division leaves spare pixels at the right and bottom. A 1000 x 624 client in
        // mode 2 gives cells of 333 x 200, so window 4 starts at (333, 224) and measures 331 x 198
        // after the gap of 2.
        const int rowHeight = (client.y - kTopBand) / rows;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const int k = row * columns + column;
                if (k >= kWindowCount)
                    continue;
                layout.rects[k] = wxRect(column * columnWidth, kTopBand + row * rowHeight,
                                         std::max(0, columnWidth - 2), std::max(0, rowHeight - 2));
                layout.shown[k] = true;
            }
        layout.shownCount = rows * columns;
        return layout;
    }
    // An index outside the array falls back to the first window, so one window is shown in any
    // case.
    if (selected < 0 || selected >= kWindowCount)
        selected = 0;
    layout.rects[selected] = wxRect(0, kTopBand, std::max(0, client.x), std::max(0, client.y - kTopBand));
    layout.shown[selected] = true;
    layout.shownCount = 1;
    return layout;
}

wxRect FitPicture(int viewMode, const wxSize& picture, const wxRect& area)
{
    if (viewMode != kViewProportion || picture.x <= 0 || picture.y <= 0 || area.width <= 0 || area.height <= 0)
        return area;
    // Wider window than picture: span the height, centred horizontally.
    if (static_cast<long long>(area.width) * picture.y > static_cast<long long>(picture.x) * area.height) {
        // The products are 64-bit to avoid overflow. A 640 x 480 picture in an 800 x 450 area
        // becomes 600 x 450, moved right by 100.
        const int width = static_cast<int>(static_cast<long long>(area.height) * picture.x / picture.y);
        return {area.x + (area.width - width) / 2, area.y, width, area.height};
    }
    const int height = static_cast<int>(static_cast<long long>(area.width) * picture.y / picture.x);
    return {area.x, area.y + (area.height - height) / 2, area.width, height};
}

wxRect SnapshotRect(int viewMode, const wxSize& picture, const wxRect& area, const wxSize& reference)
{
    if (viewMode != kViewProportion || picture.x <= 0 || picture.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return area;
    const double pictureRatio = static_cast<double>(picture.x) / picture.y;
    const double referenceRatio = static_cast<double>(reference.x) / reference.y;
    // The ratio of reference picks the branch, but the size comes from area. A 1000 x 500 picture
    // (2.0) with an 800 x 600 reference (1.33) in an 800 x 560 area becomes 800 x 400, moved down
    // by 80.
    if (pictureRatio > referenceRatio) {
        const int height = static_cast<int>(area.width / pictureRatio);
        return {area.x, area.y + (area.height - height) / 2, area.width, height};
    }
    const int width = static_cast<int>(area.height * pictureRatio);
    return {area.x + (area.width - width) / 2, area.y, width, area.height};
}

PrintPlacement PlacePrint(const wxRect& page, double h, double v, int titleHeight, const wxRect& onScreen)
{
    PrintPlacement placed;
    placed.titleTop = page.y + static_cast<int>(60 * v);
    const int y = placed.titleTop + titleHeight;
    const int left = page.x + static_cast<int>(78 * h) + page.width / 40;
    // GetRight is the last column inside the page, hence the + 1. Both edges carry the same shift
    // of a fortieth of the page, so the width is the page less two margins: 2000 wide at h = 1
    // gives 128 to 1972, or 1844.
    const int right = page.GetRight() + 1 - static_cast<int>(78 * h) + page.width / 40;
    const int top = y + static_cast<int>(2 * (10 * v));
    const int width = right - left;
    // The height follows the on-screen proportions; without an on-screen width it is 0, which
    // avoids the division.
    const int height =
        onScreen.width > 0 ? static_cast<int>(static_cast<double>(width) * onScreen.height / onScreen.width) : 0;
    placed.picture = wxRect(left, top, width, height);
    placed.notesLeft = page.width / 40 + static_cast<int>(78 * h);
    placed.firstNoteTop = top + height + static_cast<int>(10 * v);
    placed.noteStep = static_cast<int>(24 * v);
    return placed;
}

} // namespace picture_grid_rules
