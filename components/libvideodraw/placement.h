#pragma once
// Where a picture lands in a window: the part of the picture shown after zoom
// and pan, its orientation, and the box it fills in the window. Plain
// arithmetic, shared by the back buffer and the overlay canvas.

namespace videodraw {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect&) const = default;
};

// The mirror bits as one orientation: flips first, in the picture's own
// frame, then a clockwise turn by quarterTurns (0..3). A left-right and an
// upside-down flip together are a half turn.
struct Orientation {
    bool flipLeftRight = false;
    bool flipUpsideDown = false;
    int quarterTurns = 0;

    bool Identity() const { return !flipLeftRight && !flipUpsideDown && quarterTurns == 0; }
    bool SwapsSides() const { return quarterTurns % 2 != 0; }
    bool operator==(const Orientation&) const = default;
};

// The mirror bits: 0x01 flip left-right, 0x10 flip upside down, 0x04, 0x02,
// 0x08 turn by 90, 180, 270 degrees (the first of them that is set, in that
// order), 0x20 stretch to the window.
Orientation OrientationOf(int mirror);
bool StretchesOf(int mirror);

// What the player asks for one picture.
struct PictureView {
    int width = 0;  // the decoded picture
    int height = 0;
    int mirror = 0;
    int zoomX = 0;  // zoom centre, picture pixels
    int zoomY = 0;
    int zoomPercent = 100; // 100 or less: the whole picture
    int panX = 0;   // thousandths of the shown part, in window directions
    int panY = 0;
};

struct PointF {
    double x = 0;
    double y = 0;
};

struct Placement {
    Rect source;              // the part of the picture shown
    Orientation orientation;
    Rect box;                 // where it lands in the window (empty: nothing drawn)

    // A point of the picture (pixel edges: 0..width) in window pixels.
    PointF ToWindow(double pictureX, double pictureY) const;
    // A rectangle of the picture (right and bottom exclusive) as the window
    // rectangle it covers, normalised after the turn.
    Rect RectToWindow(int left, int top, int right, int bottom) const;
};

// The shown part: the whole picture, or 100/zoomPercent of each side centred
// on the zoom point moved by the pan (the picture follows a pan drag: a pan
// to the right shows what lies further left), kept inside the picture; x and
// y are even so that the 4:2:0 chroma planes start on the same pixel.
Rect SourceRect(const PictureView& view);

// The box of a picture of sourceWidth x sourceHeight (or a zoomed part of
// it, which has the same shape), turned, in a
// window: all of it when stretching, else the largest box of the same aspect,
// centred (bars left and right, or above and below).
Rect DestinationBox(int sourceWidth, int sourceHeight, const Orientation& orientation, bool stretch,
                    int windowWidth, int windowHeight);

Placement PlacePicture(const PictureView& view, int windowWidth, int windowHeight);

} // namespace videodraw
