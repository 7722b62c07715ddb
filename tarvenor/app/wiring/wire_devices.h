#pragma once
// What the main window hands the device administration's openers when it
// passes a request on (wire_devices.cpp).
#include "tarvenor/devices/status/dev_costs_openers.h"

class CMelbrantDlg;

namespace wiring {

// The cost statistics shown in the main window's bottom bar; nothing once
// the main window is gone.
dev_costs_open::ShowStatistics CostStatisticsOf(CMelbrantDlg& main);

} // namespace wiring
