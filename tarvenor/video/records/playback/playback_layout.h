#pragma once
// Where the playback window puts its map, video view and control bar, and
// where the bar puts its texts, slider and buttons.
namespace rec_playback {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const Box&) const = default;
};

constexpr int kControlBarHeight = 65;

struct WindowLayout {
    Box map;    // empty without the map
    Box view;
    Box bar;
};

// For a client area of width x height.
WindowLayout LayoutWindow(int width, int height, bool withMap);

struct Size {
    int width = 0;
    int height = 0;
};

struct BarButtons {
    Size playPause, stop, keyFrames, capture, sound, volume;
};

struct BarLayout {
    Box beginText, slider, endText;
    Box playPause, stop, keyFrames, capture;
    Box timeText, rateText;
    Box sound, volume;
};

// The row layout of the bar (not edition 12) for a bar width wide; the
// buttons keep their sizes; their row starts at buttonTop (29 in edition 18).
BarLayout LayoutBar(int width, const BarButtons& buttons, int buttonTop = 30);

} // namespace rec_playback
