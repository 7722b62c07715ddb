#include "controls/window/window_timers.h"

#include "controls/window/main_thread.h"

#include <wx/app.h>
#include <wx/timer.h>

namespace wnd {

class CWindowTimers::Timer : public wxTimer {
public:
    Timer(CWindowTimers& owner, uint32_t id) : m_owner(owner), m_id(id) {}
    void Notify() override
    {
        // Copied: the tick may kill this very timer (or all of them).
        std::function<void(uint32_t)> onTick = m_owner.m_onTick;
        if (onTick)
            onTick(m_id);
    }

private:
    CWindowTimers& m_owner;
    uint32_t m_id;
};

CWindowTimers::CWindowTimers(std::function<void(uint32_t id)> onTick) : m_onTick(std::move(onTick)) {}

CWindowTimers::~CWindowTimers()
{
    KillAll();
}

bool CWindowTimers::Set(uint32_t id, uint32_t ms)
{
    if (!WND_ON_MAIN_THREAD())
        return false;
    std::unique_ptr<Timer>& timer = m_timers[id];
    if (!timer)
        timer = std::make_unique<Timer>(*this, id);
    const int period = ms == 0 ? 1 : ms > 0x7fffffffu ? 0x7fffffff : static_cast<int>(ms);
    return timer->Start(period, wxTIMER_CONTINUOUS);
}

bool CWindowTimers::Kill(uint32_t id)
{
    if (!WND_ON_MAIN_THREAD())
        return false;
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    std::unique_ptr<Timer> timer = std::move(it->second);
    m_timers.erase(it);
    Retire(std::move(timer));
    return true;
}

void CWindowTimers::KillAll()
{
    std::map<uint32_t, std::unique_ptr<Timer>> timers;
    timers.swap(m_timers);
    for (auto& [id, timer] : timers)
        Retire(std::move(timer));
}

void CWindowTimers::Retire(std::unique_ptr<Timer> timer)
{
    // The timer may be the one whose tick runs now (a handler that kills its
    // own timer or destroys its window): stop it now, delete it once the
    // toolkit is back in its loop.
    timer->Stop();
    if (wxTheApp) {
        std::shared_ptr<Timer> later(std::move(timer));
        wxTheApp->CallAfter([later] {});
    }
}

bool CWindowTimers::IsRunning(uint32_t id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->IsRunning();
}

} // namespace wnd
