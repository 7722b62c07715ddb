#pragma once
// Moving windows and centring a row of buttons at the bottom of a dialog.
#include <initializer_list>
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

// Moves the window to (x, y) (parent client coordinates), keeping its size.
void MoveWndTo(int x, int y, wxWindow* window);

// The arithmetic of CenterCtrlArrayAtBottom: the top-left corners of the
// controls of the given sizes in a client area of clientSize, or an empty list
// when the row does not fit (offset not above 0). Gap: 15 for 3 controls, 30
// for 2, else 5.
std::vector<wxPoint> BottomRowPositions(const std::vector<wxSize>& sizes, const wxSize& clientSize,
                                        int bottomOffset);

// Places the controls left to right (their client sizes) centred in the
// parent's client area with their bottom edges bottomOffset above its bottom.
// Nothing moves when the row does not fit.
void CenterCtrlArrayAtBottom(wxWindow* const* controls, int count, wxWindow* parent,
                             int bottomOffset);
// CenterCtrlArrayAtBottom with bottom offset 12.
void CenterButtonsAtBottom(wxWindow* parent, std::initializer_list<wxWindow*> controls);
