#pragma once
// The one conversion of the templates' dialog units into pixels (the
// dialog font's base units: 6 x 13 pixels per 4 x 8 units).
#include <wx/gdicmn.h>

namespace termsetup {

inline int DluX(int x) { return x * 3 / 2; }
inline int DluY(int y) { return y * 13 / 8; }
inline wxPoint DluPoint(int x, int y) { return wxPoint(DluX(x), DluY(y)); }
inline wxSize DluSize(int w, int h) { return wxSize(DluX(w), DluY(h)); }

} // namespace termsetup
