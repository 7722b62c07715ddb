// The connections of the device administration windows.
#include "tarvenor/app/wiring/wiring.h"

namespace wiring {

void ConnectDevices(CMelbrantDlg& /*main*/) {}

void DisconnectDevices(CMelbrantDlg& /*main*/) {}

} // namespace wiring
