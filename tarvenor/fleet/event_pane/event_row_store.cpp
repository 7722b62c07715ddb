// The event list's rows and the link-event gate.
#include "tarvenor/fleet/event_pane/event_row_store.h"

// Keeps pool records as the rows of the event list and decides at each insert whether the record
// becomes a row or goes straight back. The result tells the caller what changed.
std::atomic<int>& LinkEventCounter()
{
    static std::atomic<int> counter{0};
    return counter;
}

CEventRowStore::CEventRowStore(CObjPool<_tagEventInfo>& pool, std::atomic<int>* linkGate)
    : m_pool(pool), m_linkGate(linkGate ? *linkGate : LinkEventCounter())
{
}

CEventRowStore::~CEventRowStore() { Clear(); }

CEventRowStore::InsertResult CEventRowStore::Insert(_tagEventInfo* record, bool eventTabCurrent)
{
    InsertResult result;
    if (!record)
        return result;
    // Both kinds raise the same counter, so after a first link-lost row the link-restored record
    // gets none.
    if (record->kind == EVENT_LINK_LOST || record->kind == EVENT_LINK_RESTORED) {
        // A flapping link would otherwise fill the list with the same two lines.
        if (m_linkGate.fetch_add(1) != 0) {
            m_pool.Free(record);
            return result;
        }
    }
    result.alertEventTab = record->kind == EVENT_PLATFORM_USER && !eventTabCurrent;
    // At 512 rows the last record goes back to the pool before the new one enters, so the count
    // stays at 512.
    if (m_rows.size() >= kMaxRows) {
        m_pool.Free(m_rows.back());
        m_rows.pop_back();
        result.trimmed = true;
    }
    m_rows.push_front(record);
    result.shown = true;
    return result;
}

void CEventRowStore::Clear()
{
    for (_tagEventInfo* record : m_rows)
        m_pool.Free(record);
    m_rows.clear();
}
