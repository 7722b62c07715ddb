// The connections of the alarm windows.
#include "tarvenor/app/wiring/wiring.h"

namespace wiring {

void ConnectAlarms(CMelbrantDlg& /*main*/) {}

void DisconnectAlarms(CMelbrantDlg& /*main*/) {}

} // namespace wiring
