// Layout of the playback window and its control bar.
#include "tarvenor/video/records/playback/playback_layout.h"

#include <algorithm>

namespace rec_playback {

// Splits the client area at viewBottom: the view ends there and the bar begins one pixel lower. At
// 1000 x 600 with a map, mapLeft is 618, the view gets 617 x 534 and the bar stops short of the
// map.
WindowLayout LayoutWindow(int width, int height, bool withMap)
{
    WindowLayout layout;
    const int viewBottom = height - kControlBarHeight;
    int left = 1;
    int right = width;
    if (withMap) {
        const int mapLeft = static_cast<int>(width * 0.618);
        layout.map = {mapLeft, -1, width - mapLeft, height + 1};
        right = mapLeft;
    } else {
        // The 4:3 width follows the full client height, bar included. At 1000 x 600 it is 800, so
        // left is 100 and the view runs from 100 to 900. In a narrower window left stays 0.
        const int viewWidth = height * 4 / 3;
        left = width > viewWidth ? (width - viewWidth) / 2 : 0;
        right = left + viewWidth;
    }
    layout.view = {left, 1, std::max(0, right - left), std::max(0, viewBottom - 1)};
    // The bar spans the part beside the map, inside the window's frame.
    const int barRight = withMap ? right : width - 1;
    layout.bar = {1, viewBottom + 1, std::max(0, barRight - 1), kControlBarHeight - 2};
    return layout;
}

BarLayout LayoutBar(int width, const BarButtons& buttons, int buttonTop)
{
    constexpr int kRowTop = 4;
    constexpr int kRowHeight = 25;
    constexpr int kTextLeft = 5;
    constexpr int kSliderLeft = 55;
    constexpr int kEndTextWidth = 50;
    constexpr int kButtonGap = 7;

    BarLayout bar;
    bar.beginText = {kTextLeft, kRowTop, kSliderLeft - kTextLeft, kRowHeight};
    bar.slider = {kSliderLeft, kRowTop, std::max(0, width - kEndTextWidth - kSliderLeft), kRowHeight};
    bar.endText = {width - kEndTextWidth, kRowTop, kEndTextWidth, kRowHeight};

    // The lambda moves x along by reference, so the order of the place calls is the order on
    // screen. A first button 20 wide sits at 55, the next at 82.
    int x = kSliderLeft;
    auto place = [&](const Size& size) {
        const Box box{x, buttonTop, size.width, size.height};
        x += size.width + kButtonGap;
        return box;
    };
    bar.playPause = place(buttons.playPause);
    bar.stop = place(buttons.stop);
    bar.keyFrames = place(buttons.keyFrames);
    bar.capture = place(buttons.capture);
    const int textHeight = std::max(buttons.capture.height, 1);
    bar.timeText = {bar.capture.Right() + 30, buttonTop, 50, textHeight};
    bar.rateText = {bar.timeText.Right() + 20, buttonTop, 100, textHeight};
    bar.sound = {width - 100, buttonTop, buttons.sound.width, buttons.sound.height};
    // Volume takes the space between sound and a 5 pixel margin: at width 500 with a sound button
    // 20 wide, it runs from 425 to 495.
    bar.volume = {bar.sound.Right() + 5, buttonTop, std::max(0, width - 5 - (bar.sound.Right() + 5)),
                  buttons.volume.height};
    return bar;
}

} // namespace rec_playback
