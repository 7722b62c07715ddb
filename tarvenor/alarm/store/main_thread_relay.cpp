// Work handed to the main thread as a posted message.
#include "tarvenor/alarm/store/main_thread_relay.h"

#include "controls/window/main_thread.h"
#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"

namespace {

// The relay's one message number (its own target, its own numbers).
constexpr uint32_t kRunWork = 0x0001;

using Work = std::function<void()>;

} // namespace

CMainThreadRelay::~CMainThreadRelay()
{
    // Swapping the id out first makes the relay read as detached before its target goes, and an id
    // that was never registered is not unregistered.
    const wnd::TargetId id = m_id.exchange(wnd::kNoTarget);
    if (id != wnd::kNoTarget)
        wnd::UnregisterTarget(id);
}

bool CMainThreadRelay::Attach()
{
    // This comes before the thread check, so an attached relay answers true on other threads too.
    if (IsAttached())
        return true;
    if (!wnd::IsMainThread())
        return false;
    m_id = wnd::RegisterTarget(this);
    return IsAttached();
}

bool CMainThreadRelay::Run(std::function<void()> work)
{
    if (!work)
        return false;
    // Here true means the work has finished, even without Attach; on the posted path it only means
    // the work was queued.
    if (wnd::IsMainThread()) {
        work();
        return true;
    }
    const wnd::TargetId id = m_id.load();
    if (id == wnd::kNoTarget)
        return false;
    // The payload must hold exactly a Work, the type ReceiveMessage peeks for.
    return wnd::Post(id, kRunWork, 0, 0, wnd::MessagePayload::Copy(Work(std::move(work))));
}

LRESULT CMainThreadRelay::ReceiveMessage(uint32_t msg, WPARAM, LPARAM, wnd::MessagePayload& payload)
{
    if (msg != kRunWork)
        return 0;
    if (const Work* work = payload.Peek<Work>())
        (*work)();
    return 0;
}
