/*
 * Turns clicks, drags and typing into single XTest events, each followed by a sync, with pauses
 * between them. The mouse gestures are built from MoveTo and Button; Type goes through Key, which
 * goes through KeyCode. The XDisplay is held by reference, so it must be open and outlive this
 * object.
 */
#include "testsupport/journey/x_input.h"

#include "testsupport/journey/x_display.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace journey {

namespace {
constexpr int kDragSteps = 12;
} // namespace

XInput::XInput(const XDisplay& display) : m_display(display) {}

void XInput::Sync()
{
    XSync(m_display.Get(), False);
}

void XInput::Pause(int ms)
{
    // Input timing, not a wait for a state: the toolkit tells a double click
    // and a drag from other input by the time between events.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void XInput::MoveTo(int x, int y)
{
    // Screen -1 means the one the pointer is on; the last argument is a delay, and CurrentTime is
    // 0.
    XTestFakeMotionEvent(m_display.Get(), -1, x, y, CurrentTime);
    Sync();
}

void XInput::Button(int button, bool press)
{
    XTestFakeButtonEvent(m_display.Get(), static_cast<unsigned>(button), press ? True : False, CurrentTime);
    Sync();
}

void XInput::Click(int x, int y, int button)
{
    MoveTo(x, y);
    Pause(30);
    Button(button, true);
    Pause(20);
    Button(button, false);
}

void XInput::DoubleClick(int x, int y)
{
    MoveTo(x, y);
    Pause(30);
    Button(1, true);
    Button(1, false);
    Pause(60);
    Button(1, true);
    Button(1, false);
}

void XInput::Drag(int fromX, int fromY, int toX, int toY)
{
    MoveTo(fromX, fromY);
    Pause(30);
    Button(1, true);
    Pause(60);
    for (int i = 1; i <= kDragSteps; ++i) {
        // Multiplying before dividing makes the last step exact: from 100 to 150, step 1 gives
        // 104, step 6 gives 125 and step 12 gives 150.
        MoveTo(fromX + (toX - fromX) * i / kDragSteps, fromY + (toY - fromY) * i / kDragSteps);
        Pause(25);
    }
    Pause(60);
    Button(1, false);
}

void XInput::KeyCode(const std::string& name, bool press)
{
    const KeySym symbol = XStringToKeysym(name.c_str());
    if (symbol == NoSymbol)
        return;
    // The :: is needed because the method's name hides the X type. The code names a key, not a
    // shifted symbol, so capitals need Shift_L held.
    const ::KeyCode code = XKeysymToKeycode(m_display.Get(), symbol);
    if (code == 0)
        return;
    XTestFakeKeyEvent(m_display.Get(), code, press ? True : False, CurrentTime);
    Sync();
}

void XInput::Key(const std::string& name, const std::string& modifier)
{
    if (!modifier.empty())
        KeyCode(modifier, true);
    KeyCode(name, true);
    Pause(20);
    KeyCode(name, false);
    if (!modifier.empty())
        KeyCode(modifier, false);
}

void XInput::Type(const std::string& text)
{
    for (const char c : text) {
        // X knows this key as "space", not by its character. Below, 'B' becomes "b" with Shift_L.
        if (c == ' ')
            Key("space");
        else if (c >= 'A' && c <= 'Z')
            Key(std::string(1, static_cast<char>(c - 'A' + 'a')), "Shift_L");
        else
            Key(std::string(1, c));
    }
}

} // namespace journey
