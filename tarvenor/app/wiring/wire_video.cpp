// The connections of the video windows.
#include "tarvenor/app/wiring/wiring.h"

namespace wiring {

void ConnectVideo(CMelbrantDlg& /*main*/) {}

void DisconnectVideo(CMelbrantDlg& /*main*/) {}

} // namespace wiring
