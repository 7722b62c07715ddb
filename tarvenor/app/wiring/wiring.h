#pragma once
// The program's connections. Every hook, host, opener, provider and actions
// interface that a window below the composition root exposes is filled here,
// one file per area (wire_<area>.cpp), so that who opens what is read in
// this folder. The main window connects them when it is made and
// disconnects them as it goes; nothing else fills these hooks.
class CMelbrantDlg;

namespace wiring {

void ConnectWindows(CMelbrantDlg& main);
void DisconnectWindows(CMelbrantDlg& main);

// One pair per area, in the order they connect (disconnected in reverse).
void ConnectApp(CMelbrantDlg& main);
void DisconnectApp(CMelbrantDlg& main);
void ConnectSettings(CMelbrantDlg& main);
void DisconnectSettings(CMelbrantDlg& main);
void ConnectFleet(CMelbrantDlg& main);
void DisconnectFleet(CMelbrantDlg& main);
void ConnectEvents(CMelbrantDlg& main);
void DisconnectEvents(CMelbrantDlg& main);
void ConnectAlarms(CMelbrantDlg& main);
void DisconnectAlarms(CMelbrantDlg& main);
void ConnectVideo(CMelbrantDlg& main);
void DisconnectVideo(CMelbrantDlg& main);
void ConnectPreview(CMelbrantDlg& main);
void DisconnectPreview(CMelbrantDlg& main);
void ConnectDevices(CMelbrantDlg& main);
void DisconnectDevices(CMelbrantDlg& main);
void ConnectTrack(CMelbrantDlg& main);
void DisconnectTrack(CMelbrantDlg& main);

} // namespace wiring
