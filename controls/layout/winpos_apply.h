#pragma once
// Placing windows at the rectangles of the layout file: each value is
// range-checked first, and a top-level window is kept on a visible monitor.
#include "controls/layout/winpos_file.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

// The monitors' rectangles in screen coordinates.
std::vector<wxRect> MonitorRects();

// screenRect itself when it overlaps one of monitors; otherwise moved (and cut
// to the monitor's size) into the nearest one. Unchanged when there are no monitors.
wxRect KeepOnMonitors(const wxRect& screenRect, const std::vector<wxRect>& monitors);

// Moves window to rect, given in its parent's client coordinates (screen
// coordinates for a top-level window), and repaints it. A rectangle that is
// not usable (IsUsableWinPosRect) counts as no stored position: the empty
// rectangle at (0, 0), as for a control the file does not list. A top-level
// window that would lie outside every monitor is moved onto the nearest one;
// a child control is placed as the file says.
void MoveCtrlToWinPos(wxWindow* window, const WinPosRect& rect);

// A pane's layout pass: every child of pane, in z-order, except the ids in
// keepIds, goes to ReadWinPosRect(section, its id in decimal).
void ApplyWinPosSection(wxWindow* pane, const std::wstring& section, const std::vector<int>& keepIds,
                        const std::string& path = WinPosFilePath());

// The pass of a pane that lays itself out first: every child for which
// placed(its id) holds and that the file lists with a usable rectangle goes
// there; all others keep where the pane put them.
void ApplyListedWinPos(wxWindow* pane, const std::wstring& section, const std::function<bool(int id)>& placed,
                       const std::string& path = WinPosFilePath());
