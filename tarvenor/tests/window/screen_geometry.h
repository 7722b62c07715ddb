#pragma once
// What the X server holds of a top-level window, beside the toolkit's own
// idea of it: a size the toolkit asked for is not always the one shown.
#include <string>
#include <vector>

#include <wx/gdicmn.h>

namespace screen_geometry {

// The on-screen size of the shown top-level window with this title, or an
// empty size when there is none.
wxSize ShownSizeOf(const std::string& title);

// The rectangles of the mapped windows right under the root window, in the
// server's stacking order: every top-level window on the screen, the
// toolkit's helpers too.
std::vector<wxRect> MappedTopLevels();

} // namespace screen_geometry
