#pragma once
// What a settings host does when it goes: the main window's restart on
// closing. Tests put their own.
#include <functional>
#include <vector>

#include <wx/weakref.h>

class CDlgSystemSetMax;
class wxWindow;

namespace settings_host {

using RestartHook = std::function<void()>;
// The running program's main window's RestartClient; nothing without one.
RestartHook DefaultRestart();

// A host's end: destroys its pages that still exist and its container
// (container becomes null), then runs restart.
void EndHost(const std::vector<wxWeakRef<wxWindow>>& pages, CDlgSystemSetMax*& container, const RestartHook& restart);

} // namespace settings_host
