// Open popup menus under GTK: the functions are looked up in the toolkit
// the program already runs on, so nothing more is linked.
#include "tarvenor/app/work_area/popup_menu_cancel.h"

#include <wx/menu.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace popup_menu_cancel {

#ifdef __WXGTK__
namespace {

struct GdkRectangleValue {
    int x, y, width, height;
};

template <class Function>
Function Lookup(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

std::optional<wxRect> MenuScreenRect(wxMenu* menu)
{
    using WidgetFn = void* (*)(void*);
    using ExtentsFn = void (*)(void*, GdkRectangleValue*);
    static const auto toplevel = Lookup<WidgetFn>("gtk_widget_get_toplevel");
    static const auto window = Lookup<WidgetFn>("gtk_widget_get_window");
    static const auto extents = Lookup<ExtentsFn>("gdk_window_get_frame_extents");
    if (!menu || !menu->m_menu || !toplevel || !window || !extents)
        return std::nullopt;
    void* top = toplevel(menu->m_menu);
    void* gdkWindow = top ? window(top) : nullptr;
    if (!gdkWindow)
        return std::nullopt;
    GdkRectangleValue r{};
    extents(gdkWindow, &r);
    if (r.width <= 1 || r.height <= 1)
        return std::nullopt;
    return wxRect(r.x, r.y, r.width, r.height);
}

void CancelMenu(wxMenu* menu)
{
    using PopdownFn = void (*)(void*);
    static const auto popdown = Lookup<PopdownFn>("gtk_menu_popdown");
    if (menu && menu->m_menu && popdown)
        popdown(menu->m_menu);
}

namespace {

using ConnectFn = unsigned long (*)(void*, const char*, void (*)(), void*, void (*)(void*, void*), int);
using DisconnectFn = void (*)(void*, unsigned long);
using RootCoordsFn = int (*)(const void*, double*, double*);

} // namespace

// The open menu holds the pointer: every press, also one outside it, is the
// menu widget's event first; its own handler, which closes the menu, runs
// after ours and not at all when ours answers handled.
PressShield::PressShield(wxMenu* menu, std::function<bool(const wxPoint&)> keep) : m_keep(std::move(keep))
{
    static const auto connect = Lookup<ConnectFn>("g_signal_connect_data");
    if (!menu || !menu->m_menu || !connect)
        return;
    m_widget = menu->m_menu;
    const auto handler = reinterpret_cast<void (*)()>(&PressShield::OnButtonEvent);
    m_press = connect(m_widget, "button-press-event", handler, this, nullptr, 0);
    m_release = connect(m_widget, "button-release-event", handler, this, nullptr, 0);
}

PressShield::~PressShield()
{
    static const auto disconnect = Lookup<DisconnectFn>("g_signal_handler_disconnect");
    if (!m_widget || !disconnect)
        return;
    for (unsigned long id : {m_press, m_release})
        if (id)
            disconnect(m_widget, id);
}

int PressShield::OnButtonEvent(void*, void* event, void* self)
{
    static const auto rootCoords = Lookup<RootCoordsFn>("gdk_event_get_root_coords");
    auto* shield = static_cast<PressShield*>(self);
    double x = 0, y = 0;
    if (!rootCoords || !rootCoords(event, &x, &y) || !shield->m_keep)
        return 0;
    return shield->m_keep(wxPoint(static_cast<int>(x), static_cast<int>(y))) ? 1 : 0;
}
#else
std::optional<wxRect> MenuScreenRect(wxMenu*) { return std::nullopt; }
void CancelMenu(wxMenu*) {}
PressShield::PressShield(wxMenu*, std::function<bool(const wxPoint&)> keep) : m_keep(std::move(keep)) {}
PressShield::~PressShield() = default;
int PressShield::OnButtonEvent(void*, void*, void*) { return 0; }
#endif

} // namespace popup_menu_cancel
