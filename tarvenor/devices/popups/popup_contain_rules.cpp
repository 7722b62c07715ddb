// The popup container's rules.
#include "tarvenor/devices/popups/popup_contain_rules.h"

namespace popup_contain {

// Picks the page ids the container creates itself and computes the layout around a page.
bool CreatesPage(int pageId) { return pageId == kPageAlarmShield || pageId == kPageDecoderCard; }

Layout LayOut(int pageWidth, int pageHeight, int titleHeight)
{
    Layout layout;
    // A 560 x 420 page gives a 570 x 460 container.
    layout.containerWidth = pageWidth + 10;
    layout.containerHeight = pageHeight + 40;
    layout.page = Rect{5, titleHeight + 1, pageWidth, pageHeight - 1};
    return layout;
}

} // namespace popup_contain
