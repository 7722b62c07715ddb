#pragma once
// Where a control's text stands inside it, so that labels can be put level
// with the fields they name: a static text shows its lines from the top of
// its box, every other control centres its text (edits, choices, buttons,
// check boxes).
#include <wx/gdicmn.h>

class wxWindow;

// The band of the control, from its top, in whose middle its text stands:
// the whole height, or for a static text the height of its lines.
int TextBandHeight(const wxWindow* control);

// The y (in the parent's coordinates) to give control so that the middle of
// its text band lies on centreY.
int TopForTextCentre(const wxWindow* control, int centreY);

// Moves label vertically so that its text stands on field's centre line,
// and makes a label box lower than its text as tall as the text.
void CentreLabelOnField(wxWindow* label, const wxWindow* field);
