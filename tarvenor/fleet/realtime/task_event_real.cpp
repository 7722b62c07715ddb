// The real-time list's worker and the receiver of its portions.
#include "tarvenor/fleet/realtime/task_event_real.h"

#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"

using namespace realtime;

namespace {

// Turns tick requests into portions of vehicles to add or remove. PushRequest queues a request and
// widens the check scope under m_requestLock. On each pass the worker drains the queue into
// m_pending, which maps a vehicle id to its remove mark, and posts at most one portion; the
// receiver applies it on the main thread. Only the worker's own steps, Drain and HandOverPortion,
// touch m_pending, so it needs no lock.
void TakeIds(long* handles, int count, std::vector<int>& ids)
{
    for (int i = 0; handles && i < count; ++i)
        ids.push_back(COMMONVEHICLE_GetDevInt(handles[i], VEHI_INT_ID));
    LIBCOMMON_Release(handles);
}

} // namespace


// Applies the worker's portions on the main thread.
class CTaskEventReal::CReceiver : public wnd::IMessageTarget {
public:
    LRESULT ReceiveMessage(uint32_t msg, WPARAM, LPARAM, wnd::MessagePayload& payload) override
    {
        if (msg == kRealPortionMsg)
            if (const RealPortion* portion = payload.Peek<RealPortion>())
                ApplyRealPortion(*portion);
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
};

CTaskEventReal::CTaskEventReal() : m_receiver(std::make_unique<CReceiver>())
{
    m_target = wnd::RegisterTarget(m_receiver.get());
}

CTaskEventReal::~CTaskEventReal()
{
    // The worker ends before its target is unregistered, so it does not post to a target that is
    // gone.
    Stop();
    wnd::UnregisterTarget(m_target);
}

bool CTaskEventReal::Start()
{
    if (m_thread.IsThreadRunning() && !m_stopRequest.load())
        return true;
    // One that was asked to stop is waited for; a new request restarts it.
    m_thread.StopThread(-1);
    // Cleared only after the old thread has ended; earlier, that thread could miss its stop
    // request and run on.
    m_stopRequest = 0;
    return m_thread.StartThread(&CTaskEventReal::ThreadMain, this) != 0;
}

void CTaskEventReal::Stop()
{
    m_stopRequest = 1;
    m_thread.StopThread(-1);
}

uint32_t CTaskEventReal::ThreadMain(void* self)
{
    auto* task = static_cast<CTaskEventReal*>(self);
    while (!task->m_thread.WaitStop(kPassMs)) {
        task->Drain();
        // A stop asked for during a long drain ends the worker without another portion.
        if (task->m_stopRequest.load())
            break;
        task->HandOverPortion();
    }
    return 0;
}

void CTaskEventReal::PushRequest(int kind, int id, int flags, int remove)
{
    // A single added vehicle goes to the pane at once, without waiting for a pass. It is queued
    // all the same, so it also takes its turn among the other requests.
    if (kind == kKindVehicle && remove == 0)
        if (const auto pane = GetCurrentEventPane())
            pane->AddRealVehicles(&id, 1);
    CAutoLock lock(&m_requestLock);
    m_requests.push_back(RealRequest{kind, id, FilterOfFlags(flags), static_cast<uint8_t>(remove != 0)});
    m_check.Merge(kind, id);
}

size_t CTaskEventReal::QueuedRequests() const
{
    CAutoLock lock(&m_requestLock);
    // m_expanding stands for the request taken off the queue but not yet in m_pending, so the sum
    // does not drop to 0 too early.
    return m_requests.size() + m_expanding;
}

CheckScope CTaskEventReal::GetCheckScope() const
{
    CAutoLock lock(&m_requestLock);
    return m_check;
}

std::vector<int> CTaskEventReal::ExpandRequest(const RealRequest& request)
{
    std::vector<int> ids;
    // Passed through without a model lookup, so the filter has no effect on a single vehicle.
    if (request.kind == kKindVehicle) {
        ids.push_back(request.id);
        return ids;
    }
    if (request.kind == kKindCustomGroup) {
        // Fetched before the vehicle lock is taken, so the member source does not run under it.
        const std::vector<int> members = GetCustomGroupMembers(request.id);
        fleet::WithVehicles([&] {
            for (const int id : members) {
                if (request.filter != kFilterAll) {
                    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id);
                    if (vehicle == 0)
                        continue;
                    const bool online = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
                    // With filter 16 an online vehicle tests 16 & 0x1, which is 0, and is skipped;
                    // an offline one tests 16 & 0x10 and stays.
                    if (!(online ? (request.filter & 0x1) : (request.filter & 0x10)))
                        continue;
                }
                ids.push_back(id);
            }
        });
        return ids;
    }
    fleet::WithVehicles([&] {
        long* handles = nullptr;
        int count = 0;
        if (request.kind == kKindAll) {
            COMMONMGRVEHI_GetAllDevMap(&handles, count, request.filter, -1, -1);
            TakeIds(handles, count, ids);
        } else if (request.kind == kKindGroup) {
            COMMONMGRVEHI_GetGroupAllDev(request.id, &handles, count, request.filter, -1, -1);
            TakeIds(handles, count, ids);
        }
    });
    return ids;
}

void CTaskEventReal::Drain()
{
    for (;;) {
        RealRequest request;
        {
            CAutoLock lock(&m_requestLock);
            if (m_requests.empty())
                break;
            request = m_requests.front();
            m_requests.pop_front();
            m_expanding = 1;
        }
        // Expanded outside the request lock, so PushRequest need not wait for the model. The
        // latest request wins: adding vehicle 7 and then removing it leaves one entry, marked for
        // removal.
        for (const int id : ExpandRequest(request))
            m_pending[id] = request.remove;
        // Updated before m_expanding falls, so the work shows in one count or the other
        // throughout.
        m_pendingCount = m_pending.size();
        CAutoLock lock(&m_requestLock);
        m_expanding = 0;
    }
}

void CTaskEventReal::HandOverPortion()
{
    // Without an event pane the vehicles stay in m_pending for a later pass.
    if (m_pending.empty() || !GetCurrentEventPane())
        return;
    m_processing = 1;
    RealPortion portion;
    auto it = m_pending.begin();
    // Stops when either list is full: 250 additions go out as 100, 100 and 50 over three passes.
    while (it != m_pending.end() && static_cast<int>(portion.additions.size()) < kPortionMax &&
           static_cast<int>(portion.removals.size()) < kPortionMax) {
        (it->second ? portion.removals : portion.additions).push_back(it->first);
        it = m_pending.erase(it);
    }
    // The scope goes only with the portion that empties m_pending, so ticks are not recomputed
    // halfway through a run.
    if (m_pending.empty()) {
        // Read and reset together: a request merged meanwhile is not lost.
        CAutoLock lock(&m_requestLock);
        portion.check = m_check;
        if (m_scopeTakenHook)
            m_scopeTakenHook();
        m_check = CheckScope{};
    }
    // The post consumes portion, so this copy is what a refused post is restored from.
    RealPortion kept = portion;
    if (!wnd::Post(m_target, kRealPortionMsg, 0, 0, wnd::MessagePayload::Copy(std::move(portion)))) {
        // Messaging closed: the vehicles wait unless a newer request took them.
        for (const int id : kept.additions)
            m_pending.emplace(id, 0);
        for (const int id : kept.removals)
            m_pending.emplace(id, 1);
        if (kept.check.scope != 0) {
            CAutoLock lock(&m_requestLock);
            // Merged, not assigned, because a newer request may have set a scope since the reset:
            // group 5 kept and group 8 new give scope 1.
            m_check.Merge(kept.check.scope == 4 ? kKindCustomGroup : kept.check.scope, kept.check.id);
        }
    }
    m_pendingCount = m_pending.size();
    m_processing = 0;
}
