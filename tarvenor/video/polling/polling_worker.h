#pragma once
// The polling window's worker: a 10 ms wait loop that times the turns on the
// tick clock, reads the settings before each turn, chooses the turn's
// vehicles from the picker and hands the turn's view operations to the
// window, one posted message each (an owned polling::ViewOp), in their
// order. It never touches a window. When it leaves its loop because a stop
// was asked for (or the operator was idle too long) it posts
// UM_POLLING_ENDED; when its thread is stopped from outside it leaves
// without posting.
#include "base/thread_base.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/polling/polling_rules.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace polling {

constexpr uint32_t UM_POLLING_ENDED = 0x500;
// One view operation of a turn (payload: a heap ViewOp).
constexpr uint32_t UM_POLLING_VIEW_OP = 0x501;

struct TurnSettings {
    int intervalSeconds = 0;
    int closeSeconds = 0;
    int vehiclesPerTurn = 0;
};

struct WorkerHooks {
    // Before every turn: the edits' values to the settings, then the settings.
    std::function<TurnSettings()> readSettings;
    // The application's last operator input (tick count).
    std::function<uint32_t()> lastInput;
    // The pause between reading the settings and choosing the vehicles.
    int turnDelayMs = 500;
};

class CPollingWorker : private CThreadBase {
public:
    CPollingWorker(const IPollingRows& rows, const IPollingVehicles& vehicles, wnd::TargetId window, WorkerHooks hooks);
    ~CPollingWorker() override;
    CPollingWorker(const CPollingWorker&) = delete;
    CPollingWorker& operator=(const CPollingWorker&) = delete;

    // A new run: flags and turn settings cleared, the thread started.
    bool Start();
    // The worker is to leave its loop (it posts UM_POLLING_ENDED then).
    void RequestLeave() { m_stopRequest = true; }
    bool IsLeaveRequested() const { return m_stopRequest; }
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    bool IsInLoop() const { return m_inLoop; }
    bool IsRunning() const { return IsThreadRunning(); }
    // Passes of the loop so far (tests wait on it).
    uint64_t Passes() const { return m_passes; }
    // Stops the thread, waiting without limit for its end.
    void Join();

protected:
    uint32_t Run() override;

private:
    void RunTurn();

    const IPollingRows& m_rows;
    const IPollingVehicles& m_vehicles;
    const wnd::TargetId m_window;
    WorkerHooks m_hooks;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_inLoop{false};
    std::atomic<uint64_t> m_passes{0};
    // The worker's own (zeroed at every start).
    TurnSettings m_settings;
    TurnClock m_clock;
    int m_nextIndex = 0;
};

} // namespace polling
