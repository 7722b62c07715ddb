#pragma once
// A rectangle in window or picture pixels, right and bottom exclusive: the
// plain rectangle of the rules classes that lay out windows without a display
// (the video cells, the event pane).
struct PlainRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const PlainRect&) const = default;
};
