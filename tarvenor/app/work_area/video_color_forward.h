#pragma once
// The way from the colour pane to the selected video cell: the root installs
// the handler with the main window (wire_preview); without one a record is
// answered at once (0x402 back to the pane), as for a cell that plays nothing.
#include "controls/window/target_registry.h"
#include "tarvenor/shell/work_area/video_color_rules.h"

#include <functional>

namespace video_color_forward {

// Posted back to the colour pane when a record has been dealt with.
constexpr uint32_t kMsgColorAnswered = 0x402;

// Receives the record and the pane to answer; it posts kMsgColorAnswered
// to that pane when done.
using Handler = std::function<void(const video_color_rules::VideoColor&, wnd::TargetId answerTo)>;
// An empty handler restores the answer-at-once default.
void SetHandler(Handler handler);

void SendColorToSelectedCell(const video_color_rules::VideoColor& color, wnd::TargetId answerTo);

} // namespace video_color_forward
