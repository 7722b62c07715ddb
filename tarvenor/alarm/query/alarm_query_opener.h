#pragma once
// The one alarm query window of the program: made on first use as a child of
// the given window, then shown and raised again (closing only hides it).
class CDlgAlarmQuery;
class wxWindow;

// Main thread. Null when parent is null.
CDlgAlarmQuery* ShowAlarmQueryWindow(wxWindow* parent);
// The window when one exists, else null.
CDlgAlarmQuery* FindAlarmQueryWindow();
