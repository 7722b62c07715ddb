// Key events to the active configuration plug-in.
#include "tarvenor/shell/plugins/config_plugin_filter.h"

#include "platform/tick_clock.h"
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"
#include "tarvenor/shell/work_area/report_pane_rules.h"

#include <wx/event.h>
#include <wx/window.h>

// Turns a wx key event into the message record a configuration plug-in reads, and offers it to the
// active plug-in. PreTranslateForConfigPlugin asks the manager for an active entity first, so
// without one no event is converted.
std::optional<MSG> ConfigPluginMessageOf(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    uint32_t message = 0;
    if (type == wxEVT_CHAR_HOOK)
        message = voru::kWmKeyDown;
    else if (type == wxEVT_KEY_UP)
        message = voru::kWmKeyUp;
    else
        return std::nullopt;
    const auto& key = static_cast<const wxKeyEvent&>(event);
    // Value-initialised, so lParam stays 0: the plug-in gets no repeat count or scan code.
    MSG out{};
    out.hwnd = wxDynamicCast(event.GetEventObject(), wxWindow);
    out.message = message;
    out.wParam = static_cast<WPARAM>(report_pane_rules::VirtualKeyOf(key.GetKeyCode()));
    out.time = platform::GetTickCount();
    out.pt = {key.GetX(), key.GetY()};
    return out;
}

bool PreTranslateForConfigPlugin(const wxEvent& event)
{
    CPluginDeviceConfigMgr* manager = CPluginDeviceConfigMgr::GetInstance();
    if (!manager->GetActiveEntity())
        return false;
    std::optional<MSG> message = ConfigPluginMessageOf(event);
    // The empty optional is tested before it is dereferenced; an event of another type thus
    // answers false and stays with the application.
    return message && manager->PreTranslateMessage(&*message) != 0;
}
