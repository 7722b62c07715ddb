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
#else
std::optional<wxRect> MenuScreenRect(wxMenu*) { return std::nullopt; }
void CancelMenu(wxMenu*) {}
#endif

} // namespace popup_menu_cancel
