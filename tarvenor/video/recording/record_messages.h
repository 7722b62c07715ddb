#pragma once
// What the recordings tell the device pane and the event pane (the panes'
// own message numbers).
#include "controls/window/messaging.h"

#include <cstdint>
#include <utility>

namespace recmsg {

enum : uint32_t {
    // Device pane: wParam vehicle id, lParam channel; the pane redraws the channel's recording icon.
    UM_RECORD_STATE = 0x165C,
    // Device pane: wParam vehicle id, lParam channel, payload the stream's
    // code (int: -2, -9 or -17); the pane reports it and stops the recording.
    UM_RECORD_ERROR = 0x1406,
    // Event pane: payload an event row from EventPool().
    UM_EVENT_ADD = 0x500,
};

// Event kind of a recording's own report.
constexpr uint32_t kEventKindRecord = 104;

// Posts when a pane is set; the payload stays with the caller when not.
inline bool PostToPane(wnd::TargetId pane, uint32_t msg, WPARAM wParam, LPARAM lParam,
                       wnd::MessagePayload&& payload = wnd::MessagePayload())
{
    return pane != wnd::kNoTarget && wnd::Post(pane, msg, wParam, lParam, std::move(payload));
}

} // namespace recmsg
