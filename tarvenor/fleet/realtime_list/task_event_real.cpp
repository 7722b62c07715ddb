// The real-time list's worker.
#include "tarvenor/fleet/realtime_list/task_event_real.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/tree_roots/tree_root_mgr.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"

namespace {

// An online value of -1 has both bits set and so passes every vehicle; 0x10 alone passes offline
// vehicles only, and a value with neither bit passes none.
bool MatchesOnline(long vehicle, int online)
{
    const bool isOnline = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
    return (isOnline && (online & 0x1)) || (!isOnline && (online & 0x10));
}

// Turns the handle array into ids and releases it, so the caller must not use handles afterwards.
// A handle whose id reads 0 adds nothing.
void TakeIds(long* handles, int count, std::vector<int>& ids)
{
    for (int i = 0; i < count; ++i) {
        const int id = COMMONVEHICLE_GetDevInt(handles[i], VEHI_INT_ID);
        if (id != 0)
            ids.push_back(id);
    }
    LIBCOMMON_Release(handles);
}

} // namespace

CTaskEventReal::CTaskEventReal() = default;

// The pass uses the lock and the queues, so the thread is stopped here, before those members are
// destroyed.
CTaskEventReal::~CTaskEventReal() { Stop(); }

bool CTaskEventReal::Start() { return m_thread.StartThread(&CTaskEventReal::ThreadMain, this) != 0; }

void CTaskEventReal::Stop() { m_thread.StopThread(-1); }

uint32_t CTaskEventReal::ThreadMain(void* self)
{
    auto* task = static_cast<CTaskEventReal*>(self);
    // The stop request is looked at between passes only, so a pass that has begun also delivers
    // its batch.
    while (!task->m_thread.WaitStop(kPassMs))
        task->Pass();
    return 0;
}

std::vector<int> CTaskEventReal::ExpandRequest(int kind, int id, int online)
{
    std::vector<int> ids;
    // Handles are used only inside this callback; what leaves it is plain ids. For kinds 1 and 2
    // the model call takes the online filter, while the other two kinds are filtered here with
    // MatchesOnline.
    fleet::WithVehicles([&] {
        long* handles = nullptr;
        int count = 0;
        switch (kind) {
        case kKindAll:
            COMMONMGRVEHI_GetAllDevMap(&handles, count, online, -1, -1);
            TakeIds(handles, count, ids);
            break;
        case kKindGroup:
            COMMONMGRVEHI_GetGroupAllDev(id, &handles, count, online, -1, -1);
            TakeIds(handles, count, ids);
            break;
        case kKindVehicle: {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id);
            if (vehicle != 0 && MatchesOnline(vehicle, online))
                ids.push_back(id);
            break;
        }
        case kKindTreeEntry: {
            CTreeRootMgr* trees = CStaticObject<CTreeRootMgr>::GetInstance();
            CTreeRootData* tree = trees->FindTreeRootData(id);
            if (!tree)
                break;
            int* vehicleIds = nullptr;
            tree->GetAllVehicleID(&vehicleIds, count);
            for (int i = 0; vehicleIds && i < count; ++i) {
                // A tree can name a vehicle the model no longer finds; such an id is dropped here.
                const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleIds[i]);
                if (vehicle != 0 && MatchesOnline(vehicle, online))
                    ids.push_back(vehicleIds[i]);
            }
            LIBCOMMON_Release(vehicleIds);
            // Pairs with FindTreeRootData and comes last, after the ids have been copied out of
            // the tree.
            trees->FindUseFinish(tree);
            break;
        }
        default:
            break;
        }
    });
    return ids;
}

void CTaskEventReal::AddRequest(int kind, int id, int online, int remove)
{
    CAutoLock lock(&m_lock);
    m_requests.push_back(Request{kind, id, online, remove});
}

void CTaskEventReal::GetBacklog(size_t& requests, size_t& adds, size_t& removes) const
{
    CAutoLock lock(&m_lock);
    // Requests a pass has taken but not yet queued still count, so the backlog does not read empty
    // while they are being expanded.
    requests = m_requests.size() + m_expanding;
    adds = m_adds.size();
    removes = m_removes.size();
}

void CTaskEventReal::Queue(const std::vector<int>& ids, bool remove)
{
    // m_lock held.
    for (const int id : ids) {
        // Keeps one pending entry per vehicle. If adding 7 got sequence 1 and removing 7 follows,
        // entry 1 leaves m_adds and 7 enters m_removes under sequence 2. A repeated add also gets
        // a new sequence and so moves to the back.
        const auto it = m_pending.find(id);
        if (it != m_pending.end()) {
            (it->second.remove ? m_removes : m_adds).erase(it->second.sequence);
            m_pending.erase(it);
        }
        const uint64_t sequence = ++m_sequence;
        m_pending.emplace(id, Pending{remove, sequence});
        (remove ? m_removes : m_adds).emplace(sequence, id);
    }
}

std::vector<int> CTaskEventReal::TakeBatch(std::map<uint64_t, int>& queue)
{
    // m_lock held.
    std::vector<int> batch;
    // The lowest sequence is the oldest request. With 1000 additions waiting, three passes take
    // 400, 400 and 200.
    while (!queue.empty() && static_cast<int>(batch.size()) < kBatchMax) {
        const int id = queue.begin()->second;
        queue.erase(queue.begin());
        m_pending.erase(id);
        batch.push_back(id);
    }
    return batch;
}

void CTaskEventReal::Pass()
{
    std::vector<Request> requests;
    {
        CAutoLock lock(&m_lock);
        requests.swap(m_requests);
        m_expanding = requests.size();
    }
    // The model is read without the task's lock.
    for (const Request& request : requests) {
        // A vehicle's row goes also when the model no longer holds the vehicle.
        const bool oneRemoval = request.kind == kKindVehicle && request.remove != 0;
        const std::vector<int> ids =
            oneRemoval ? std::vector<int>{request.id} : ExpandRequest(request.kind, request.id, request.online);
        CAutoLock lock(&m_lock);
        Queue(ids, request.remove != 0);
        // Lowered under the same lock that queued the ids, so GetBacklog sees the request either
        // as expanding or as pending ids.
        --m_expanding;
    }
    const auto pane = GetCurrentEventPane();
    // Requests were expanded above even without a pane, so the online filter reflects the state at
    // that time, not at delivery.
    if (!pane)
        return;
    std::vector<int> adds, removes;
    {
        CAutoLock lock(&m_lock);
        adds = TakeBatch(m_adds);
        removes = TakeBatch(m_removes);
        if (adds.empty() && removes.empty())
            return;
        // Busy from the moment the batch leaves the backlog, so that an empty
        // backlog and an idle task together mean everything was delivered.
        m_busy = true;
    }
    // Both batches were taken under one lock and Queue keeps a vehicle in one queue only, so no
    // vehicle is in both. The pane is called without the lock, and AddRequest need not wait for
    // it.
    if (!adds.empty())
        pane->AddRealVehicles(adds.data(), static_cast<int>(adds.size()));
    if (!removes.empty())
        pane->RemoveRealVehicles(removes.data(), static_cast<int>(removes.size()));
    m_busy = false;
}
