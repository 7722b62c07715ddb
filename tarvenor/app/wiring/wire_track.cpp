// The connections of the track page.
#include "tarvenor/app/wiring/wiring.h"

namespace wiring {

void ConnectTrack(CMelbrantDlg& /*main*/) {}

void DisconnectTrack(CMelbrantDlg& /*main*/) {}

} // namespace wiring
