#pragma once
// The journey's connection to the X server of its display (DISPLAY), closed
// with the object, and the top-level windows an operator sees on it.
#include "testsupport/journey/screen_rect.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace journey {

struct TopWindow {
    unsigned long id = 0;
    std::string title;
    ScreenRect rect; // on the root window
};

class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    Display* Get() const { return m_display; }
    unsigned long Root() const;
    ScreenRect Screen() const;

    // The mapped windows below the root that carry a title, topmost last.
    std::vector<TopWindow> TopWindows() const;
    // Waits (bounded) until a mapped window whose title holds the text shows.
    std::optional<TopWindow> WaitForWindow(const std::string& titlePart,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    Display* m_display = nullptr;
};

} // namespace journey
