#pragma once
// The small up and down arrows beside an edit of the polling window: a press
// on the upper half steps +1, on the lower half -1 (the owner clamps and
// writes the value back).
#include <wx/control.h>

#include <functional>

class CPollingSpin : public wxControl {
public:
    CPollingSpin(wxWindow* parent, wxWindowID id, std::function<void(int step)> onStep);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::function<void(int)> m_onStep;
};
