/*
 * Lists the visible titled windows of an X display by walking the window tree down from the root.
 * TopWindows sets a silent error handler around Collect, which gets each child's title from
 * TitleOf and descends into untitled ones; WaitForWindow repeats this until a title fits or the
 * time is up. The connection is opened once, in the constructor; without it the root is 0 and the
 * window list is empty.
 */
#include "testsupport/journey/x_display.h"

#include <algorithm>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace journey {

namespace {

constexpr auto kWindowPoll = std::chrono::milliseconds(100);

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME; empty when none.
std::string TitleOf(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // A missing property also returns Success, with no data, so the title stays empty and WM_NAME
    // is tried. The length 1024 counts 32-bit units, so at most 4096 bytes are read.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// The window and its children, depth first, mapped ones with a title.
void Collect(Display* display, Window window, Window root, std::vector<TopWindow>& out, int depth)
{
    Window parentOut = 0, rootOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootOut, &parentOut, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::string title = TitleOf(display, children[i]);
        // A titled window is not searched further. Depth 0 looks at the root's children, and
        // untitled ones lead down to depth 2, three levels below the root.
        if (!title.empty()) {
            int x = 0, y = 0;
            Window child = 0;
            // The attributes give a position relative to the parent: a window at (2, 20) in a
            // frame whose inside starts at (100, 50) is at (102, 70) on the root.
            XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
            out.push_back({children[i], title, {x, y, attributes.width, attributes.height}});
        } else if (depth < 2) {
            // A window manager's frame holds the titled window.
            Collect(display, children[i], root, out, depth + 1);
        }
    }
    if (children)
        XFree(children);
}

// A window that goes away while the tree is walked (a menu closing) makes
// the requests about it fail: no error, the window is left out.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XDisplay::XDisplay() : m_display(XOpenDisplay(nullptr)) {}

XDisplay::~XDisplay()
{
    if (m_display)
        XCloseDisplay(m_display);
}

unsigned long XDisplay::Root() const
{
    return m_display ? DefaultRootWindow(m_display) : 0;
}

ScreenRect XDisplay::Screen() const
{
    if (!m_display)
        return {};
    const int screen = DefaultScreen(m_display);
    return {0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
}

std::vector<TopWindow> XDisplay::TopWindows() const
{
    std::vector<TopWindow> windows;
    if (!m_display)
        return windows;
    // Errors of earlier requests arrive here, while the previous handler is still set.
    XSync(m_display, False);
    const auto previous = XSetErrorHandler(IgnoreError);
    Collect(m_display, Root(), Root(), windows, 0);
    // Brings in the walk's last errors before the handler goes back; Xlib's default one ends the
    // process.
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return windows;
}

std::optional<TopWindow> XDisplay::WaitForWindow(const std::string& titlePart, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The list runs from bottom to top, so of several fitting windows the lowest is returned.
        for (const TopWindow& window : TopWindows())
            if (window.title.find(titlePart) != std::string::npos)
                return window;
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(kWindowPoll);
    }
}

} // namespace journey
