#pragma once
// What the file sending and upgrade windows share: their texts and message
// boxes, the device row label, the devices a target names (all, a group, a
// device, a custom list), the open-file dialog (a seam for tests) and the
// local loop in which the notice answer is awaited.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

class wxWindow;

namespace file_windows {

std::wstring Text(int id);
std::wstring ErrorText(int code);
void Tip(int textId);
void TipWithCaption(int textId, int captionId);
void Message(const std::wstring& text);
// True when the operator chose OK.
bool Ask(int textId);
// The main window maximised and this window restored when minimised.
void RestoreWindows(wxWindow* window);

// "%s(%s)" of the vehicle name and the device IDNO on a generation-7
// server, else the vehicle name; empty when the device or its vehicle is
// missing.
std::wstring DeviceLabel(int deviceId, bool withIdno);
// The device ids a target names: kind 1 every vehicle the model lists with
// the filter values, 2 a group's vehicles, 4 a custom list's member
// vehicles (each vehicle's devices), 3 the device itself; other kinds none.
std::vector<int> TargetDevices(int kind, int id, int online, int devType, int arrears);
// The devices of a vehicle (by its id).
std::vector<int> VehicleDevices(int vehicleId);

// The open-file dialog: a filter as "text|pattern|...||"; empty when
// cancelled. Tests put a chooser in its place.
using FileChooser = std::function<wxString(wxWindow* parent, const wxString& filter)>;
void SetFileChooser(FileChooser chooser);
wxString ChooseFile(wxWindow* parent, const std::wstring& filter);

// Runs the event loop until done() holds or limit has passed; true when done.
bool WaitInLocalLoop(const std::function<bool()>& done, std::chrono::milliseconds limit);

} // namespace file_windows
