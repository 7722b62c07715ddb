// The connections of the event pane, the map container and the menu fragments.
#include "tarvenor/app/wiring/wiring.h"

namespace wiring {

void ConnectEvents(CMelbrantDlg& /*main*/) {}

void DisconnectEvents(CMelbrantDlg& /*main*/) {}

} // namespace wiring
