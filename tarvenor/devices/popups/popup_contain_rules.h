#pragma once
// What the popup container decides without a window: which page ids it
// creates itself, and where the hosted page and the container go.
#include <cstdint>

namespace popup_contain {

// Sent by the hosted page to its parent: the container ends with IDCANCEL.
constexpr uint32_t UM_CLOSE_CONTAINER = 0x3400;

constexpr int kNoPage = -1;
constexpr int kPageAlarmShield = 254;
constexpr int kPageDecoderCard = 477;

// The page ids the container creates a page for.
bool CreatesPage(int pageId);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// The container around a page whose client area is pageWidth x
// pageHeight: 10 wider and 40 higher; the page 5 from the left, one pixel
// below the title bar, one pixel less high.
struct Layout {
    int containerWidth = 0;
    int containerHeight = 0;
    Rect page;
    bool operator==(const Layout&) const = default;
};
Layout LayOut(int pageWidth, int pageHeight, int titleHeight);

} // namespace popup_contain
