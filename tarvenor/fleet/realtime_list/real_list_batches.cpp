// The list-data half of the event pane's real-time list work.
#include "tarvenor/fleet/realtime_list/real_list_batches.h"

#include "base/tick.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

namespace fleet {

// Turns batches of vehicle ids into row changes, and refreshes existing rows in slices of limited
// time. An added id is looked up in the model first, and only a row that AddRow really created is
// refreshed and counted, so a repeated id costs no second refresh. The link class passes the
// pane's calls on to these functions with its own list.
int AddRealRows(CRealVehiData& list, const int* vehicleIds, int count)
{
    int added = 0;
    for (int i = 0; vehicleIds && i < count; ++i) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleIds[i]);
        if (vehicle != 0 && list.AddRow(vehicle)) {
            list.RefreshRow(vehicleIds[i]);
            ++added;
        }
    }
    return added;
}

int RemoveRealRows(CRealVehiData& list, const int* vehicleIds, int count)
{
    int removed = 0;
    for (int i = 0; vehicleIds && i < count; ++i)
        removed += list.RemoveVehicle(vehicleIds[i]);
    return removed;
}

int CRealRowsPass::Run(CRealVehiData& list, int budgetMs)
{
    std::map<int, int> rows;
    list.CollectRows(rows);
    if (rows.empty())
        return 0;
    uint32_t start = platform::GetTickCount();
    // With rows 3, 7 and 9 and a last stop at 7, this starts at 9, then wraps to 3 and 7. The
    // stored id need not exist any more.
    auto at = rows.upper_bound(m_resumeAfter);
    int refreshed = 0;
    for (size_t n = 0; n < rows.size(); ++n) {
        if (at == rows.end())
            at = rows.begin();
        list.RefreshRow(at->first);
        m_resumeAfter = at->first;
        ++at;
        ++refreshed;
        // Tested after the refresh, so a pass over a non-empty list moves on by at least one row.
        if (IsTimeElapsed(start, static_cast<uint32_t>(budgetMs)))
            break;
    }
    return refreshed;
}

void CRealRowsEventLink::AddRealVehicles(const int* vehicleIds, int count) { AddRealRows(m_list, vehicleIds, count); }

void CRealRowsEventLink::RemoveRealVehicles(const int* vehicleIds, int count)
{
    RemoveRealRows(m_list, vehicleIds, count);
}

void CRealRowsEventLink::RequestAddress(int /*vehicleId*/) { m_addressRequests.fetch_add(1); }

void CRealRowsEventLink::RefreshRunningVehicles(const std::map<int, int>& /*devices*/, int budgetMs)
{
    // The resume position in m_pass is shared by the callers, so passes run one at a time.
    std::lock_guard<std::mutex> guard(m_passLock);
    m_pass.Run(m_list, budgetMs);
}

} // namespace fleet
