// The page switch band's rules.
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back_rules.h"

namespace quibband {

namespace {
constexpr int kGap = 10;
constexpr int kTop = 15;
} // namespace

ButtonLayout LayoutButtons(int left, int width, int clientHeight)
{
    // For left 0, width 210 and client height 48 both buttons are 100 wide and 33 high, at x 0 and
    // x 110. The division rounds down, so an odd remainder leaves one pixel free at the right.
    const int buttonWidth = (width - kGap) / 2;
    const int height = clientHeight - kTop;
    ButtonLayout layout;
    layout.track = ButtonRect{left, kTop, buttonWidth, height};
    layout.record = ButtonRect{left + buttonWidth + kGap, kTop, buttonWidth, height};
    return layout;
}

// Any kind other than 4 selects the record button.
int SelectedButton(int kind) { return kind == kKindTrackPage ? kButtonTrack : kButtonRecord; }

COLORREF HoverTextColor(bool subEdition0) { return subEdition0 ? 0x2A7FFF : 0x33FAF3; }

int TopBarCommandOf(int buttonId)
{
    switch (buttonId) {
    case kButtonTrack: return kCommandTrackPage;
    case kButtonRecord: return kCommandRecordPage;
    default: return 0;
    }
}

} // namespace quibband
