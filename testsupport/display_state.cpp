// The display's state as a new server has it, for the window tests' main.
#include "testsupport/display_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test_support {

void ResetDisplayState()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    // A process that ended with a key or button down left it down.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int code = 8; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8)))
            XTestFakeKeyEvent(display, static_cast<unsigned>(code), False, CurrentTime);
    Window rootOut = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, root, &rootOut, &child, &rootX, &rootY, &x, &y, &mask);
    for (unsigned int button = 1; button <= 5; ++button)
        if (mask & (Button1Mask << (button - 1)))
            XTestFakeButtonEvent(display, button, False, CurrentTime);
    XkbLockModifiers(display, XkbUseCoreKbd, 0xff, 0);
    XWarpPointer(display, None, root, 0, 0, 0, 0, DisplayWidth(display, screen) / 2,
                 DisplayHeight(display, screen) / 2);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    // The connection stays open until the process ends: closed now, it could
    // be the server's last client, which ends a server started with
    // -terminate before the toolkit connects.
}

} // namespace test_support
