#pragma once
// A safety net for tests that run a modal loop: once the time limit has
// passed it ends whatever event loop is running (again every 200 ms), so that
// a loop that would never end shows as a failure instead of a hung run.
#include <wx/evtloop.h>
#include <wx/timer.h>

namespace window_test {

class LoopRescue {
public:
    explicit LoopRescue(int limitMs = 15000)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            m_fired = true;
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->ScheduleExit();
            m_timer.Start(200, wxTIMER_ONE_SHOT);
        });
        m_timer.Start(limitMs, wxTIMER_ONE_SHOT);
    }
    ~LoopRescue() { m_timer.Stop(); }
    LoopRescue(const LoopRescue&) = delete;
    LoopRescue& operator=(const LoopRescue&) = delete;

    // True once it had to end a loop.
    bool Fired() const { return m_fired; }

private:
    wxTimer m_timer;
    bool m_fired = false;
};

} // namespace window_test
