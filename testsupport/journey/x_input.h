#pragma once
// Real input through the X server (XTest): the pointer and the keyboard as
// an operator uses them. Every call flushes and waits until the server has
// taken the events.
#include <string>

namespace journey {

class XDisplay;

class XInput {
public:
    explicit XInput(const XDisplay& display);

    void MoveTo(int x, int y);
    // Buttons: 1 left, 2 middle, 3 right.
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    void RightClick(int x, int y) { Click(x, y, 3); }
    // Presses at from, moves there in steps, releases at to.
    void Drag(int fromX, int fromY, int toX, int toY);
    // A key by its X name ("Return", "Escape", "Down", "F2", "a"), with
    // modifiers pressed around it ("Control_L", "Shift_L").
    void Key(const std::string& name, const std::string& modifier = "");
    // Text of ASCII letters, digits and spaces, key by key.
    void Type(const std::string& text);

private:
    void Button(int button, bool press);
    void KeyCode(const std::string& name, bool press);
    void Sync();
    // Time for the toolkit to see one event apart from the next (a double
    // click's two clicks, a drag's press and its first move).
    void Pause(int ms);

    const XDisplay& m_display;
};

} // namespace journey
