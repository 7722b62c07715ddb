#pragma once
// What a settings host does when it goes: the main window's restart on
// closing (CMelbrantDlg::RestartClient). Tests put their own.
#include <functional>

namespace settings_host {

using RestartHook = std::function<void()>;
// The running program's main window's RestartClient; nothing without one.
RestartHook DefaultRestart();

} // namespace settings_host
