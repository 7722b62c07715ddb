// Where a picture lands in a window.
#include "components/libvideodraw/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace videodraw {

namespace {

constexpr int kMirrorLeftRight = 0x01;
constexpr int kRotate180 = 0x02;
constexpr int kRotate90 = 0x04;
constexpr int kRotate270 = 0x08;
constexpr int kMirrorUpsideDown = 0x10;
constexpr int kStretch = 0x20;

// A vector in the window's frame (fractions of the shown part) back in the
// picture's frame: the turn undone, then the flips.
PointF PictureDirection(const Orientation& orientation, double a, double b)
{
    PointF d;
    // Undoes the turn of Placement::ToWindow for a direction, so its 1.0 - v becomes a plain sign
    // change. With one quarter turn, a vector to the right (1, 0) becomes (0, -1), which is up in
    // the picture.
    switch (orientation.quarterTurns) {
    case 1: d = {b, -a}; break;
    case 2: d = {-a, -b}; break;
    case 3: d = {-b, a}; break;
    default: d = {a, b}; break;
    }
    // The flips are undone after the turn because they were applied before it.
    if (orientation.flipLeftRight)
        d.x = -d.x;
    if (orientation.flipUpsideDown)
        d.y = -d.y;
    return d;
}

int PlaceInside(double start, int length, int limit)
{
    const long placed = std::lround(start);
    // The inner max keeps the upper bound from falling below 0, as std::clamp is undefined when
    // its bounds are reversed.
    const long clamped = std::clamp<long>(placed, 0, std::max(0, limit - length));
    // Clearing the lowest bit comes last and rounds down, so a clamped 101 becomes 100 and the
    // part still ends inside the limit.
    return static_cast<int>(clamped) & ~1;
}

} // namespace

Orientation OrientationOf(int mirror)
{
    Orientation orientation;
    orientation.flipLeftRight = (mirror & kMirrorLeftRight) != 0;
    orientation.flipUpsideDown = (mirror & kMirrorUpsideDown) != 0;
    if (mirror & kRotate90)
        orientation.quarterTurns = 1;
    else if (mirror & kRotate180)
        orientation.quarterTurns = 2;
    else if (mirror & kRotate270)
        orientation.quarterTurns = 3;
    // Both flips together equal a half turn, so they are folded into the turn and each orientation
    // has one form. Both flips with a 270 degree turn give (3 + 2) % 4 = 1; with a 180 degree turn
    // they cancel out and Identity() holds.
    if (orientation.flipLeftRight && orientation.flipUpsideDown) {
        orientation.flipLeftRight = orientation.flipUpsideDown = false;
        orientation.quarterTurns = (orientation.quarterTurns + 2) % 4;
    }
    return orientation;
}

bool StretchesOf(int mirror)
{
    return (mirror & kStretch) != 0;
}

Rect SourceRect(const PictureView& view)
{
    if (view.width <= 0 || view.height <= 0)
        return {};
    // Past this line zoomPercent is above 100, so the division below cannot be by zero. The zoom
    // centre and the pan have no effect on a whole picture.
    if (view.zoomPercent <= 100)
        return {0, 0, view.width, view.height};
    const auto shown = [&](int side) {
        // Rounded to the nearest pixel in 64 bits, so that side * 100 cannot overflow: 1000 at 300
        // percent gives (100000 + 150) / 300 = 333. The clamp keeps at least 2 pixels, or 1 when
        // the side itself is 1.
        const int64_t part = (static_cast<int64_t>(side) * 100 + view.zoomPercent / 2) / view.zoomPercent;
        return static_cast<int>(std::clamp<int64_t>(part, std::min(side, 2), side));
    };
    const int width = shown(view.width);
    const int height = shown(view.height);
    const PointF pan = PictureDirection(OrientationOf(view.mirror), view.panX / 1000.0, view.panY / 1000.0);
    // The pan is subtracted because the picture follows the drag: a pan of 100 with 640 pixels
    // shown moves the centre 64 pixels left.
    const double centreX = view.zoomX - pan.x * width;
    const double centreY = view.zoomY - pan.y * height;
    // A centre near an edge shifts the part inwards and does not make it smaller.
    return {PlaceInside(centreX - width / 2.0, width, view.width),
            PlaceInside(centreY - height / 2.0, height, view.height), width, height};
}

Rect DestinationBox(int sourceWidth, int sourceHeight, const Orientation& orientation, bool stretch,
                    int windowWidth, int windowHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return {};
    if (stretch)
        return {0, 0, windowWidth, windowHeight};
    // A quarter turn swaps the sides the window sees; 64 bits hold the products below.
    const int64_t turnedWidth = orientation.SwapsSides() ? sourceHeight : sourceWidth;
    const int64_t turnedHeight = orientation.SwapsSides() ? sourceWidth : sourceHeight;
    int width = windowWidth;
    int height = windowHeight;
    // Compares the two aspect ratios by cross multiplication, without dividing. For 1920 x 1080 in
    // 800 x 600, 1152000 exceeds 864000, so the width stays 800 and the height becomes (864000 +
    // 960) / 1920 = 450.
    if (turnedWidth * windowHeight <= turnedHeight * windowWidth)
        width = static_cast<int>((turnedWidth * windowHeight + turnedHeight / 2) / turnedHeight);
    else
        height = static_cast<int>((turnedHeight * windowWidth + turnedWidth / 2) / turnedWidth);
    // A very long, thin picture can round to 0 here, and an empty box would not be drawn: 1000 x 1
    // in a 100 x 100 window gives height 600 / 1000 = 0, raised to 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // When the space left over is odd, the extra pixel goes to the right or bottom bar.
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

Placement PlacePicture(const PictureView& view, int windowWidth, int windowHeight)
{
    Placement placement;
    placement.source = SourceRect(view);
    placement.orientation = OrientationOf(view.mirror);
    // A zoomed part has the picture's shape; its rounded sides would not.
    if (!placement.source.Empty())
        placement.box = DestinationBox(view.width, view.height, placement.orientation, StretchesOf(view.mirror),
                                       windowWidth, windowHeight);
    return placement;
}

PointF Placement::ToWindow(double pictureX, double pictureY) const
{
    // An empty source would make the divisions below divide by zero, so the box's corner stands
    // for any point.
    if (source.Empty() || box.Empty())
        return {static_cast<double>(box.x), static_cast<double>(box.y)};
    // Turns the point into fractions of the shown part: x 150 in a part at 100 of width 200 gives
    // 0.25. Points outside the part fall below 0 or above 1 and are not clipped, which is left to
    // the caller.
    double u = (pictureX - source.x) / source.width;
    double v = (pictureY - source.y) / source.height;
    if (orientation.flipLeftRight)
        u = 1.0 - u;
    if (orientation.flipUpsideDown)
        v = 1.0 - v;
    double outU = u;
    double outV = v;
    switch (orientation.quarterTurns) {
    // These are edge positions, not pixel indexes, hence 1.0 - v with no further pixel taken off:
    // the top-left corner (0, 0) goes to (1, 0), the top right of the box.
    case 1: outU = 1.0 - v; outV = u; break;
    case 2: outU = 1.0 - u; outV = 1.0 - v; break;
    case 3: outU = v; outV = 1.0 - u; break;
    default: break;
    }
    return {box.x + outU * box.width, box.y + outV * box.height};
}

Rect Placement::RectToWindow(int left, int top, int right, int bottom) const
{
    // Two opposite corners are enough, since the turns are by quarters. A flip or turn can swap
    // their order, so min and max below sort them again.
    const PointF a = ToWindow(left, top);
    const PointF b = ToWindow(right, bottom);
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    // The size is the difference of the rounded edges, so rectangles that share an edge in the
    // picture share it in the window too. A very thin one can come out empty.
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace videodraw
