// The overlay canvas: rectangles in picture pixels and texts in window pixels,
// drawn on the back buffer inside the picture's box.
#include "components/libvideodraw/canvas.h"

#include "components/libvideodraw/text_font.h"

#include <algorithm>

namespace videodraw {

namespace {

// The part of the box that lies in the buffer.
Rect DrawableBox(const VIDEODRAW_CANVAS& canvas)
{
    const Rect& box = canvas.placement.box;
    const int left = std::max(box.x, 0);
    const int top = std::max(box.y, 0);
    const int right = std::min(box.x + box.width, canvas.buffer->Width());
    const int bottom = std::min(box.y + box.height, canvas.buffer->Height());
    // Without this test a box wholly outside the buffer would give negative sides; callers get a
    // zero rectangle instead and need test no more than Empty().
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

// The right and bottom edges are exclusive: an area at x 10 with width 5 accepts 10 to 14.
bool Inside(const Rect& area, int x, int y)
{
    return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

bool Usable(const VIDEODRAW_CANVAS* canvas)
{
    // The order matters, as the canvas and its buffer pointer must be known non-null before
    // Empty() is called through them.
    return canvas && canvas->buffer && !canvas->buffer->Empty();
}

} // namespace

void DrawCanvasText(VIDEODRAW_CANVAS& canvas, int x, int y, std::string_view utf8, uint32_t colour)
{
    const Rect area = DrawableBox(canvas);
    if (area.Empty() || utf8.empty())
        return;
    BackBuffer& buffer = *canvas.buffer;
    // The text starts from the box's own corner, not from the clipped area's. With a box at x -20,
    // text at x 5 starts at -15 and loses its cut-off pixels instead of sliding right.
    TextFont::Shared().Draw(utf8, canvas.placement.box.x + x, canvas.placement.box.y + y,
                            [&](int px, int py, uint8_t coverage) {
                                if (Inside(area, px, py))
                                    buffer.BlendPixel(px, py, colour, coverage);
                            });
}

} // namespace videodraw

VIDEODRAW_API int VIDEODRAW_CanvasRect(VIDEODRAW_CANVAS* canvas, int left, int top, int right, int bottom,
                                       unsigned int colour, int focusStyle)
{
    using namespace videodraw;
    // An unusable canvas is reported as 1, while a rectangle with nothing to show counts as
    // success and returns 0 below.
    if (!Usable(canvas))
        return 1;
    const Rect area = DrawableBox(*canvas);
    // The outline is left unclipped and put() drops the pixels outside. Clipping the rectangle
    // itself would draw false edges along the border of the box.
    const Rect outline = canvas->placement.RectToWindow(left, top, right, bottom);
    if (area.Empty() || outline.Empty())
        return 0;
    BackBuffer& buffer = *canvas->buffer;
    const auto put = [&](int x, int y) {
        // The focus style marks every other pixel, counted along x + y so
        // that the dots run on round the corners.
        if (focusStyle == 1 && ((x + y) & 1) != 0)
            return;
        if (Inside(area, x, y))
            buffer.SetPixel(x, y, colour);
    };
    const int x0 = outline.x;
    const int y0 = outline.y;
    // Width and height count pixels, so the last column is one less than their sum: x 10 with
    // width 5 ends at 14.
    const int x1 = outline.x + outline.width - 1;
    const int y1 = outline.y + outline.height - 1;
    for (int x = x0; x <= x1; ++x) {
        put(x, y0);
        // An outline one pixel high has its top and bottom on the same row, which is then drawn
        // once.
        if (y1 != y0)
            put(x, y1);
    }
    // The corners belong to the rows drawn above, so the sides start one row lower and stop one
    // row earlier; at a height of 1 or 2 this loop does not run.
    for (int y = y0 + 1; y < y1; ++y) {
        put(x0, y);
        if (x1 != x0)
            put(x1, y);
    }
    return 0;
}

VIDEODRAW_API int VIDEODRAW_CanvasText(VIDEODRAW_CANVAS* canvas, int x, int y, const char* utf8, unsigned int colour)
{
    // The null test must come before the call below, because building a string_view from a null
    // pointer is undefined. An empty string passes, draws nothing and returns 0.
    if (!videodraw::Usable(canvas) || !utf8)
        return 1;
    videodraw::DrawCanvasText(*canvas, x, y, utf8, colour);
    return 0;
}

VIDEODRAW_API int VIDEODRAW_CanvasTextSize(VIDEODRAW_CANVAS* canvas, const char* utf8, int* width, int* height)
{
    // Measuring needs no back buffer, so Usable() is not asked here. On failure the outputs keep
    // their old values.
    if (!canvas || !utf8 || !width || !height)
        return 1;
    const videodraw::TextSize size = videodraw::TextFont::Shared().Measure(utf8);
    *width = size.width;
    *height = size.height;
    return 0;
}

// Gives the whole box from the placement, not the part of it that lies in the buffer.
VIDEODRAW_API int VIDEODRAW_CanvasSize(VIDEODRAW_CANVAS* canvas, int* width, int* height)
{
    if (!canvas || !width || !height)
        return 1;
    *width = canvas->placement.box.width;
    *height = canvas->placement.box.height;
    return 0;
}
