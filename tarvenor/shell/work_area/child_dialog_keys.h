#pragma once
// Esc and Enter inside the work area's child dialogs close or trigger
// nothing: they go straight to the focused control.
class wxWindow;

void PassEscapeAndEnter(wxWindow* window);
