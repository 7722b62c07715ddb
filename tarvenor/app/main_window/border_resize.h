#pragma once
// Resizing the borderless main window from its border (edition 21): the
// rectangle a drag from an edge or corner gives, and the pointer shown there.
#include <wx/cursor.h>
#include <wx/gdicmn.h>

namespace border_resize {

// rect: the window when the drag began; edge: a hit-test code of
// frame_layout (10-17); delta: the pointer's movement since. The moved
// edges stop where the window would be smaller than minSize (a missing
// minimum counts as 1).
wxRect ResizedRect(const wxRect& rect, int edge, const wxPoint& delta, const wxSize& minSize);

wxStockCursor CursorFor(int edge);

} // namespace border_resize
