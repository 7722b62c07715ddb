// The workers' timer.
#include "tarvenor/devices/files/x_putil_timer.h"

// Turns the ticks of one window timer into delegate calls, with m_bRunning gating both the ticks
// and repeated Enable calls.
xPUtilTimer::xPUtilTimer()
    : m_timers(std::make_unique<wnd::CWindowTimers>([this](uint32_t id) {
          if (id == kTimerId && m_bRunning && m_onTimer)
              m_onTimer(this);
      }))
{
}

xPUtilTimer::~xPUtilTimer()
{
    DestroyWindow();
}

void xPUtilTimer::Enable(bool on)
{
    if (!m_timers)
        return;
    if (on && !m_bRunning) {
        m_bRunning = m_timers->Set(kTimerId, m_nInterval);
    } else if (!on && m_bRunning) {
        m_timers->Kill(kTimerId);
        m_bRunning = false;
    }
}

void xPUtilTimer::DestroyWindow()
{
    if (!m_timers)
        return;
    m_timers->KillAll();
    m_bRunning = false;
    // Once this is null, Enable and a second DestroyWindow return at once.
    m_timers.reset();
}
