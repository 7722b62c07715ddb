/*
 * Reads pixels back from the display through GDK functions found by name at run time. Both capture
 * functions fetch the shared function table, pick a GDK window (the widget's own or the root
 * window) and leave the copying to ReadGdkWindow. Failures on the way come back as an invalid
 * image, so callers test IsOk.
 */
#include "controls/dialogs/window_capture.h"

#include <dlfcn.h>

#include <cstring>

#include <wx/window.h>

namespace {

// The few GDK calls needed, looked up in the libraries the toolkit loaded.
struct GdkCalls {
    void* (*widgetGetWindow)(void* widget) = nullptr;
    void* (*rootWindow)() = nullptr;
    void* (*pixbufFromWindow)(void* window, int x, int y, int width, int height) = nullptr;
    unsigned char* (*pixels)(const void* pixbuf) = nullptr;
    int (*rowstride)(const void* pixbuf) = nullptr;
    int (*channels)(const void* pixbuf) = nullptr;
    int (*width)(const void* pixbuf) = nullptr;
    int (*height)(const void* pixbuf) = nullptr;
    void (*unref)(void* object) = nullptr;

    // One missing function rules out capturing altogether, so the code after this check calls the
    // pointers without testing them again.
    bool Ok() const
    {
        return widgetGetWindow && rootWindow && pixbufFromWindow && pixels && rowstride && channels && width &&
               height && unref;
    }
};

template <class F>
void BindGdkCall(F& function, const char* name)
{
    // dlsym knows nothing of types: the member's declared signature must match the C function, or
    // the call has undefined behaviour. A name not found leaves the pointer null.
    function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

const GdkCalls& Calls()
{
    // The lookup runs once, at the first capture, and later calls share the result.
    static const GdkCalls calls = [] {
        GdkCalls c;
        BindGdkCall(c.widgetGetWindow, "gtk_widget_get_window");
        BindGdkCall(c.rootWindow, "gdk_get_default_root_window");
        BindGdkCall(c.pixbufFromWindow, "gdk_pixbuf_get_from_window");
        BindGdkCall(c.pixels, "gdk_pixbuf_get_pixels");
        BindGdkCall(c.rowstride, "gdk_pixbuf_get_rowstride");
        BindGdkCall(c.channels, "gdk_pixbuf_get_n_channels");
        BindGdkCall(c.width, "gdk_pixbuf_get_width");
        BindGdkCall(c.height, "gdk_pixbuf_get_height");
        BindGdkCall(c.unref, "g_object_unref");
        return c;
    }();
    return calls;
}

// The area of a GDK window as an RGB image; invalid when nothing was read.
wxImage ReadGdkWindow(const GdkCalls& gdk, void* gdkWindow, const wxRect& area)
{
    if (!gdkWindow || area.width <= 0 || area.height <= 0)
        return wxImage();
    void* pixbuf = gdk.pixbufFromWindow(gdkWindow, area.x, area.y, area.width, area.height);
    if (!pixbuf)
        return wxImage();
    // The sizes come from the pixbuf itself, not from the area asked for, so the copy stays within
    // what was really read.
    const int width = gdk.width(pixbuf);
    const int height = gdk.height(pixbuf);
    const int stride = gdk.rowstride(pixbuf);
    const int channels = gdk.channels(pixbuf);
    const unsigned char* data = gdk.pixels(pixbuf);
    wxImage image;
    if (data && width > 0 && height > 0 && channels >= 3) {
        // The new image is not cleared, because the loop below writes all of its bytes.
        image.Create(width, height, false);
        unsigned char* out = image.GetData();
        const size_t outStride = static_cast<size_t>(width) * 3;
        for (int y = 0; y < height; ++y) {
            // Source rows may be padded: 5 pixels of 3 channels fill 15 bytes, but the next row
            // can start at byte 16. The image's own rows are packed, hence the two strides.
            const unsigned char* row = data + static_cast<size_t>(y) * stride;
            unsigned char* to = out + y * outStride;
            if (channels == 3) {
                std::memcpy(to, row, outStride);
                continue;
            }
            // With 4 channels the source advances 4 bytes per pixel and the target 3, which drops
            // the alpha byte.
            for (int x = 0; x < width; ++x, row += channels, to += 3) {
                to[0] = row[0];
                to[1] = row[1];
                to[2] = row[2];
            }
        }
    }
    // The pixbuf belongs to this function and is released even when its format was not usable.
    gdk.unref(pixbuf);
    return image;
}

} // namespace

wxImage CaptureWindowImage(wxWindow* window)
{
    const GdkCalls& gdk = Calls();
    if (!window || !gdk.Ok() || !window->GetHandle())
        return wxImage();
    return ReadGdkWindow(gdk, gdk.widgetGetWindow(window->GetHandle()), wxRect(window->GetSize()));
}

wxImage CaptureScreenImage(const wxRect& area)
{
    const GdkCalls& gdk = Calls();
    if (!gdk.Ok())
        return wxImage();
    return ReadGdkWindow(gdk, gdk.rootWindow(), area);
}
