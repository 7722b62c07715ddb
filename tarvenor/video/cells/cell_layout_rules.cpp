/*
 * Works out a cell's rectangles with plain arithmetic, touching no window and keeping no state.
 * LayoutCell splits the cell into title strip and view. LayoutView then takes the view's own
 * client rectangle, boxes the picture in it and derives the four bars from the picture's place.
 * EffectiveAspect settles which aspect value applies, the form LayoutView expects.
 */
#include "tarvenor/video/cells/cell_layout_rules.h"

namespace cells {

namespace {

constexpr int kLayoutTitleHeightShown = 24;
constexpr int kLayoutTitleHeightHidden = 6;
// The view starts one pixel under a shown title strip, overlapping its border.
constexpr int kLayoutViewTopShown = 23;
constexpr int kLayoutViewTopHidden = 6;
constexpr int kLayoutViewMargin = 4;
// A picture too wide for the view shrinks in steps of this many pixels.
constexpr int kLayoutAspectShrinkStep = 10;

} // namespace

CellLayout LayoutCell(const CellRect& client, bool titleShown, bool hosted)
{
    CellLayout layout;
    const int titleHeight = titleShown ? kLayoutTitleHeightShown : kLayoutTitleHeightHidden;
    layout.title = {client.left, client.top, client.right, client.top + titleHeight};
    const int viewTop = client.top + (titleShown ? kLayoutViewTopShown : kLayoutViewTopHidden);
    layout.view = {client.left, viewTop, client.right, client.bottom};
    // A hosted view is placed from 0,0 instead of under the title. For a client of 400 by 323 with
    // the title shown it gets 300 by 225, three quarters of 400 and of the 300 rows below the
    // strip.
    if (hosted) {
        const int width = client.Width() * 3 / 4;
        const int height = (client.bottom - viewTop) * 3 / 4;
        layout.view = {0, 0, width, height};
    }
    return layout;
}

int EffectiveAspect(int cellAspect, int settingAspect) { return cellAspect == -1 ? settingAspect : cellAspect; }

ViewLayout LayoutView(const CellRect& client, int aspect)
{
    const CellRect usable{client.left + kLayoutViewMargin, client.top, client.right - kLayoutViewMargin,
                          client.bottom - kLayoutViewMargin};
    // A client smaller than its margins would give a negative size; it counts as 0, so the picture
    // becomes empty rather than inverted.
    const int width = usable.Width() > 0 ? usable.Width() : 0;
    const int height = usable.Height() > 0 ? usable.Height() : 0;
    int pictureWidth = width;
    int pictureHeight = height;
    // Any other aspect value, 0 included, leaves the picture filling the whole usable area.
    if (aspect == 1 || aspect == 2) {
        const double ratio = aspect == 1 ? 4.0 / 3.0 : 16.0 / 9.0;
        pictureHeight = static_cast<int>(width / ratio);
        pictureWidth = width;
        // The width leads first; if the picture then comes out too tall, the height leads. A
        // usable area of 400 by 203 at 4:3 first asks for a height of 300, then settles on 270 by
        // 203.
        if (pictureHeight > height) {
            pictureHeight = height;
            pictureWidth = static_cast<int>(ratio * height);
            while (pictureHeight > 0 && ratio * pictureHeight > width)
                pictureHeight -= kLayoutAspectShrinkStep;
            if (pictureHeight < 0)
                pictureHeight = 0;
            if (pictureWidth > width)
                pictureWidth = static_cast<int>(ratio * pictureHeight);
        }
    }
    ViewLayout layout;
    // Centres the picture: 270 in a width of 400 leaves 65 pixels on the left.
    const int left = usable.left + (width - pictureWidth) / 2;
    const int top = usable.top + (height - pictureHeight) / 2;
    layout.picture = {left, top, left + pictureWidth, top + pictureHeight};
    const CellRect& p = layout.picture;
    // The top and bottom bars run the full usable width and the side bars only the picture's
    // height. Where the picture touches an edge, the bar there is still one pixel thick and lies
    // over the picture.
    layout.top = {usable.left, usable.top, usable.left + width, p.top + 1};
    layout.bottom = {usable.left, p.bottom - 1, usable.left + width, usable.top + height};
    layout.left = {usable.left, p.top, p.left + 1, p.bottom};
    layout.right = {p.right - 1, p.top, usable.left + width, p.bottom};
    return layout;
}

} // namespace cells
