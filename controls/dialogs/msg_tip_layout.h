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

// The dialog width for lines of the given extents: widest + 120 but at most
// the widest line allowed, 300 when that is below 301.
int MsgTipWidthFromExtents(const std::vector<wxSize>& extents, int screenWidth);

// The dialog height for the message's rows: line height * rows + 135, at
// least 175. The rows are those the drawing makes when it wraps the message
// in MsgTipMessageRect at the dialog's width (text_wrap.h), with its line
// height, so that every row is shown.
int MsgTipHeightForRows(int lineHeight, int rows);

// Where the message is drawn in a client area of that size: from (100, 75)
// to 20 pixels from the right and 60 from the bottom (inclusive corners).
wxRect MsgTipMessageRect(const wxSize& client);
