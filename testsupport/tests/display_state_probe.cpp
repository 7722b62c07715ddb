// Prints the display it runs on and the state a test would find there (the
// pointer, the focus, the keys held) after the window tests' reset; with
// "disturb" it then moves the pointer, takes the focus and holds Shift down,
// and ends so.
#include "testsupport/display_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

int main(int argc, char** argv)
{
    test_support::ResetDisplayState();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "display_state_probe: cannot open display %s\n", std::getenv("DISPLAY"));
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    Window rootOut = 0, child = 0;
    int x = 0, y = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, root, &rootOut, &child, &x, &y, &winX, &winY, &mask);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    int held = 0;
    for (char byte : keys)
        held += __builtin_popcount(static_cast<unsigned char>(byte));
    std::printf("display %s pointer %d,%d focus %s keys %d\n", std::getenv("DISPLAY"), x, y,
                focus == PointerRoot ? "pointer-root" : "other", held);
    if (argc > 1 && std::strcmp(argv[1], "disturb") == 0) {
        XWarpPointer(display, None, root, 0, 0, 0, 0, 10, 10);
        XSetInputFocus(display, None, RevertToNone, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Shift_L), True, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return 0;
}
