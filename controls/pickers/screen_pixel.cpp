#include "controls/pickers/screen_pixel.h"

#include <dlfcn.h>

namespace {

struct ScreenPixelCalls {
    void* (*rootWindow)() = nullptr;
    void* (*pixbufFromWindow)(void* window, int x, int y, int width, int height) = nullptr;
    unsigned char* (*pixels)(const void* pixbuf) = nullptr;
    int (*channels)(const void* pixbuf) = nullptr;
    void (*unref)(void* object) = nullptr;

    bool Ok() const { return rootWindow && pixbufFromWindow && pixels && channels && unref; }
};

template <class F>
void BindScreenCall(F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

const ScreenPixelCalls& ScreenCalls()
{
    static const ScreenPixelCalls calls = [] {
        ScreenPixelCalls c;
        BindScreenCall(c.rootWindow, "gdk_get_default_root_window");
        BindScreenCall(c.pixbufFromWindow, "gdk_pixbuf_get_from_window");
        BindScreenCall(c.pixels, "gdk_pixbuf_get_pixels");
        BindScreenCall(c.channels, "gdk_pixbuf_get_n_channels");
        BindScreenCall(c.unref, "g_object_unref");
        return c;
    }();
    return calls;
}

} // namespace

bool ReadScreenPixel(const wxPoint& screenPoint, COLORREF& color)
{
    const wxSize screen = wxGetDisplaySize();
    if (screenPoint.x < 0 || screenPoint.y < 0 || screenPoint.x >= screen.x || screenPoint.y >= screen.y)
        return false;
    const ScreenPixelCalls& gdk = ScreenCalls();
    if (!gdk.Ok())
        return false;
    void* root = gdk.rootWindow();
    if (!root)
        return false;
    void* pixbuf = gdk.pixbufFromWindow(root, screenPoint.x, screenPoint.y, 1, 1);
    if (!pixbuf)
        return false;
    const unsigned char* data = gdk.pixels(pixbuf);
    const bool ok = data && gdk.channels(pixbuf) >= 3;
    if (ok)
        color = MakeColorRef(data[0], data[1], data[2]);
    gdk.unref(pixbuf);
    return ok;
}
