#pragma once
// The pointer's way through a drag the toolkit runs in a loop of its own:
// a test presses and makes the first move itself, then starts this from the
// window's drag runner just before the toolkit's loop. Ten steps to the end
// point, a few moves over it, then a release every 400 ms until the loop
// ends (a release lost while the drop target answered is sent again).
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace window_test {

class DragPath {
public:
    DragPath(wxPoint start, wxPoint end) : m_start(start), m_end(end)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
    }

    // Around the toolkit's drag, inside the drag runner.
    void Begin() { m_timer.Start(40); }
    void End()
    {
        m_timer.Stop();
        m_ended = true;
    }
    bool Ended() const { return m_ended; }

private:
    void Step()
    {
        if (m_busy)
            return;
        m_busy = true;
        ++m_step;
        if (m_step <= 10)
            m_mouse.MouseMove(m_start + (m_end - m_start) * m_step / 10);
        else if (m_step <= 14)
            m_mouse.MouseMove(m_end + wxPoint(m_step % 2, 0));
        else if (m_step % 10 == 5)
            m_mouse.MouseUp();
        m_busy = false;
    }

    wxPoint m_start;
    wxPoint m_end;
    wxUIActionSimulator m_mouse;
    wxTimer m_timer;
    int m_step = 0;
    bool m_busy = false;
    bool m_ended = false;
};

} // namespace window_test
