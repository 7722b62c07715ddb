// Kept out of the unity batches: the X headers' macros would leak into the
// sources batched with it.
#include "tarvenor/tests/window/screen_geometry.h"

#include <X11/Xlib.h>

#include <memory>

namespace screen_geometry {

namespace {
// Goes depth first through the tree and stops at the first viewable window with exactly this name.
// The size is written only on a match; a window that matches by name but is not viewable still has
// its children searched.
bool FindNamed(Display* display, Window window, const std::string& name, wxSize& size)
{
    char* found = nullptr;
    // Xlib allocates the name, so it is compared before XFree releases it.
    if (XFetchName(display, window, &found) && found) {
        const bool same = name == found;
        XFree(found);
        XWindowAttributes attributes{};
        // IsViewable needs the window and all its ancestors to be mapped, which passes over a
        // hidden window of the same title.
        if (same && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            size = wxSize(attributes.width, attributes.height);
            return true;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool result = false;
    for (unsigned int i = 0; i < count && !result; ++i)
        result = FindNamed(display, children[i], name, size);
    if (children)
        XFree(children);
    return result;
}
} // namespace

wxSize ShownSizeOf(const std::string& title)
{
    // Uses its own connection, closed on return; when no display opens, the size stays empty.
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    wxSize size;
    if (display)
        FindNamed(display.get(), DefaultRootWindow(display.get()), title, size);
    return size;
}

std::vector<wxRect> MappedTopLevels()
{
    std::vector<wxRect> shown;
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return shown;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // Positions are relative to the parent, here the root, so they are screen coordinates.
        if (XGetWindowAttributes(display.get(), children[i], &attributes) && attributes.map_state == IsViewable)
            shown.emplace_back(attributes.x, attributes.y, attributes.width, attributes.height);
    }
    if (children)
        XFree(children);
    return shown;
}

} // namespace screen_geometry
