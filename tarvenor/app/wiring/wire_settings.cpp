// The connections of the settings windows and the customisation tool.
#include "tarvenor/app/wiring/wiring.h"

namespace wiring {

void ConnectSettings(CMelbrantDlg& /*main*/) {}

void DisconnectSettings(CMelbrantDlg& /*main*/) {}

} // namespace wiring
