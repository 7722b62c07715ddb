// The top bar's menus as entry models.
#include "tarvenor/shell/menus/top_bar_menus.h"

#include "tarvenor/shell/menus/menu_manager.h"

namespace top_bar_menus {

Context Current() { return {}; }

// Adds no entry and leaves the cursor as the caller passed it, so entries inserted afterwards land
// where they would have without the call.
void BuildSystemMenu(CMenuManager&, int&, const Context&) {}
void BuildViewMenu(CMenuManager&, int, int, const Context&) {}
void BuildSettingsMenu(CMenuManager&, const Context&) {}
void AddCheckPostToneItem(CMenuManager&, int&, const Context&) {}
void AddPlatformLinkItem(CMenuManager&, int&, const Context&) {}
void AddPlatformAlarmQueryItem(CMenuManager&, int&, const Context&) {}

bool PassesToMainWindow(int command) { return command == kCmdEventPanel; }

} // namespace top_bar_menus
