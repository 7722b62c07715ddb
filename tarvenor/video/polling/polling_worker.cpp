// The polling window's worker loop.
#include "tarvenor/video/polling/polling_worker.h"

#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "platform/tick_clock.h"

namespace polling {

// Times and chooses the turns on its own thread; the owner steers it through atomic flags and gets
// the results as posted messages. Settings, clock and next index are plain members: Start resets
// them before the thread runs, and after that only the thread uses them. The rows and vehicles are
// held by reference and must outlive the thread.
CPollingWorker::CPollingWorker(const IPollingRows& rows, const IPollingVehicles& vehicles, wnd::TargetId window,
                               WorkerHooks hooks)
    : m_rows(rows), m_vehicles(vehicles), m_window(window), m_hooks(std::move(hooks))
{
}

// Joined here because Run still needs this class's members, which are gone once the base
// destructor runs.
CPollingWorker::~CPollingWorker() { Join(); }

bool CPollingWorker::Start()
{
    if (IsThreadRunning())
        return false;
    m_stopRequest = false;
    m_paused = false;
    // Set before the thread exists, so IsInLoop is already true when Start returns; taken back if
    // the thread does not start.
    m_inLoop = true;
    m_settings = TurnSettings{};
    m_nextIndex = 0;
    m_clock.Start(platform::GetTickCount());
    if (StartThread() != 1) {
        m_inLoop = false;
        return false;
    }
    return true;
}

void CPollingWorker::Join() { StopThread(-1); }

uint32_t CPollingWorker::Run()
{
    for (;;) {
        if (WaitStop(10)) {
            if (!m_stopRequest)
                return 0; // stopped from outside: the window is going
            break;
        }
        if (m_stopRequest)
            break;
        if (m_clock.Pass(platform::GetTickCount(), m_paused, m_settings.intervalSeconds)) {
            RunTurn();
            m_clock.TurnDone();
        }
        const uint32_t lastInput = m_hooks.lastInput ? m_hooks.lastInput() : platform::GetTickCount();
        const int idle = IdleSeconds(m_settings.closeSeconds, platform::GetTickCount(), lastInput);
        // Uses the same flag as RequestLeave, so the next pass leaves the loop and posts
        // UM_POLLING_ENDED.
        if (IsIdleStop(m_settings.closeSeconds, idle))
            m_stopRequest = true;
        ++m_passes;
    }
    m_inLoop = false;
    wnd::Post(m_window, UM_POLLING_ENDED, 0, 0);
    return 0;
}

void CPollingWorker::RunTurn()
{
    if (m_hooks.readSettings)
        m_settings = m_hooks.readSettings();
    if (m_hooks.turnDelayMs > 0)
        WaitStop(m_hooks.turnDelayMs);
    const TurnChoice choice = ChooseTurn(m_rows, m_vehicles, m_nextIndex, m_settings.vehiclesPerTurn);
    // Kept for the next turn, which continues from here.
    m_nextIndex = choice.nextIndex;
    for (const ViewOp& op : TurnOperations(choice, m_settings.vehiclesPerTurn, m_vehicles)) {
        // Opening stops early when a stop was asked for.
        if (op.kind == ViewOp::kOpenChannel && m_stopRequest)
            break;
        wnd::Post(m_window, UM_POLLING_VIEW_OP, 0, 0, wnd::MessagePayload::Copy(op));
    }
}

} // namespace polling
