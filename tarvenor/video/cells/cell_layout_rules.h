#pragma once
// Where a cell puts its title strip, its view and the picture inside the
// view: the title height by setting 36, a hosted cell's view at three
// quarters, and the picture boxed to the cell's aspect (0 fill, 1 4:3,
// 2 16:9) with the four bars around it.
#include "tarvenor/video/cells/cell_rect.h"

namespace cells {

struct CellLayout {
    CellRect title;
    CellRect view;
};

// The cell's client rectangle split into the title strip and the view.
CellLayout LayoutCell(const CellRect& client, bool titleShown, bool hosted);

struct ViewLayout {
    CellRect picture; // the video window
    // The bars around the picture; each overlaps it by one pixel.
    CellRect top, bottom, left, right;
};

// The view's client rectangle less its 4-pixel margin (left, right,
// bottom), and the picture boxed in it to the aspect.
ViewLayout LayoutView(const CellRect& client, int aspect);

// The aspect in force: the cell's own (0, 1, 2) or, for -1, the setting's.
int EffectiveAspect(int cellAspect, int settingAspect);

} // namespace cells
