#pragma once
// A row of buttons placed along the bottom edge of a window (the OK/Cancel
// rows of dialogs), aligned left, centred or right.
#include <array>
#include <vector>

class wxWindow;

enum : int { kRowAlignLeft = 0, kRowAlignCenter = 1, kRowAlignRight = 2 };

// Places controls (in order, gap pixels apart) with their bottom edges
// bottomOffset above the parent's client bottom: from margin (left), centred,
// or ending margin before the right edge. Nothing moves when the row does not
// fit (parent width <= row width + margin) or for another alignment value.
// Null controls take no room.
void ArrangeCtrlArrayInRow(wxWindow* const* controls, int count, wxWindow* parent, int alignment,
                           int bottomOffset, int gap, int margin);
inline void ArrangeCtrlArrayInRow(const std::vector<wxWindow*>& controls, wxWindow* parent, int alignment,
                                  int bottomOffset, int gap, int margin)
{
    ArrangeCtrlArrayInRow(controls.data(), static_cast<int>(controls.size()), parent, alignment,
                          bottomOffset, gap, margin);
}

// The first count of the controls given (never more than were given); the
// margin counts as 0 when centred.
template <typename... Controls>
void ArrangeCtrlsInRow(wxWindow* parent, int count, int alignment, int bottomOffset, int gap, int margin,
                       Controls*... controls)
{
    const std::array<wxWindow*, sizeof...(Controls)> array{static_cast<wxWindow*>(controls)...};
    const int given = static_cast<int>(array.size());
    ArrangeCtrlArrayInRow(array.data(), count < 0 ? 0 : (count < given ? count : given), parent, alignment,
                          bottomOffset, gap, alignment == kRowAlignCenter ? 0 : margin);
}
