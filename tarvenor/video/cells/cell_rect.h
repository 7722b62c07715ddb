#pragma once
// A rectangle of a cell's windows or of a picture (right and bottom exclusive).
#include "controls/layout/plain_rect.h"

namespace cells {

using CellRect = PlainRect;

} // namespace cells
