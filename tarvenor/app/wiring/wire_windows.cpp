// Connects every area's hooks in a fixed order and disconnects them in reverse.
#include "tarvenor/app/wiring/wiring.h"

namespace wiring {

void ConnectWindows(CMelbrantDlg& main)
{
    ConnectApp(main);
    ConnectSettings(main);
    ConnectFleet(main);
    ConnectEvents(main);
    ConnectAlarms(main);
    ConnectVideo(main);
    ConnectPreview(main);
    ConnectDevices(main);
    ConnectTrack(main);
}

void DisconnectWindows(CMelbrantDlg& main)
{
    DisconnectTrack(main);
    DisconnectDevices(main);
    DisconnectPreview(main);
    DisconnectVideo(main);
    DisconnectAlarms(main);
    DisconnectEvents(main);
    DisconnectFleet(main);
    DisconnectSettings(main);
    DisconnectApp(main);
}

} // namespace wiring
