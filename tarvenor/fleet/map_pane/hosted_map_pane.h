#pragma once
// The program's map pane as the map container holds it.
#include "tarvenor/fleet/map_pane/map_container_services.h"

#include <memory>

class wxWindow;

namespace mapcontainer {

// A CDlgPaneMap of the mode the role names (role 1: the real-time map),
// a child of parent; null when it cannot be made.
std::unique_ptr<IHostedMapPane> CreateHostedMapPane(wxWindow* parent, int role);

} // namespace mapcontainer
