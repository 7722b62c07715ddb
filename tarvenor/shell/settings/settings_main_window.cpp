// The settings pages' reach into the main window: its process-wide slot.
#include "tarvenor/shell/settings/settings_main_window.h"

namespace settings_main {

namespace {

ISettingsMainWindow* g_host = nullptr;

} // namespace

ISettingsMainWindow* GetSettingsMainWindow() { return g_host; }

void SetSettingsMainWindow(ISettingsMainWindow* host) { g_host = host; }

} // namespace settings_main
