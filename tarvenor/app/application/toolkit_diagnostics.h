#pragma once
// The terminal of the running program stays quiet: the toolkit's warnings
// and criticals (GLib, GTK) and the widget library's own info, debug and
// trace messages go into the program's log file. With TARVENOR_DEBUG_OUTPUT
// set (not "0") they show on standard error as well.

namespace toolkit_diagnostics {

// Installs both routes once per process; later calls do nothing.
void RouteToLog();

} // namespace toolkit_diagnostics
