#pragma once
// The arithmetic by which a message tip sizes itself to its message.
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

// The message's lines: split at line feeds, an empty last piece dropped,
// empty lines in between kept.
std::vector<wxString> SplitMsgLines(const wxString& message);

// The widest line allowed on a screen of that width: width * 88 / 100 - 120
// (at least 1).
int MsgTipMaxLineWidth(int screenWidth);

// The dialog size for lines of the given extents: width = widest + 120 but
// at most the widest line allowed, 300 when that is below 301; height =
// line height * rows + 135, at least 175, where each line counts as many
// rows as it needs at the widest line allowed (an empty line none), and the
// line height is that of the first line of the widest width.
wxSize MsgTipSizeFromExtents(const std::vector<wxSize>& extents, int screenWidth);
