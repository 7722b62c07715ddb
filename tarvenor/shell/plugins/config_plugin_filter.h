#pragma once
// The application's key events as the configuration plug-in on screen sees
// them: the system's key messages, with the virtual-key code in wParam.
#include "base/config_plugin_records.h"

#include <optional>

class wxEvent;

// The message of a key event (key down for the window's first look at a key,
// key up), or none for events a plug-in is not shown.
std::optional<MSG> ConfigPluginMessageOf(const wxEvent& event);

// Hands the event to the active configuration plug-in first: true when the
// plug-in took it (the application drops it).
bool PreTranslateForConfigPlugin(const wxEvent& event);
