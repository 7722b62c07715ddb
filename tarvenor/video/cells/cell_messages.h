#pragma once
// The message numbers a video cell window takes, and where its players post.
#include "controls/window/target_registry.h"

#include <cstdint>

namespace cells {

enum : uint32_t {
    // A player's stream failed: wParam the player (compared only), lParam the
    // stream message code (-2, -9 or -17).
    UM_STREAM_ERROR = 0x1400,
    // The text the cell's video window shows while no picture does: payload
    // std::wstring (empty: none).
    UM_CELL_VIEW_TEXT = 0x1401,
    // The left text of the cell's title strip: payload std::wstring.
    UM_CELL_TITLE = 0x1402,
};

// The device pane refreshes a channel's icon: wParam vehicle id, lParam channel
// (the pane's UM_CHANNEL_STATE).
constexpr uint32_t UM_RECORD_STATE = 0x165C;

// Where a player reports, and which cell it plays in. Set by the cell.
struct PVCellLink {
    wnd::TargetId cell = wnd::kNoTarget;       // the cell window
    wnd::TargetId devicePane = wnd::kNoTarget; // channel icons
    int pageId = 0;
    int index = 0;    // the cell's place in its page, 0-based
    int paneMode = 0; // the pane's host kind (0 a preview page)
};

} // namespace cells
