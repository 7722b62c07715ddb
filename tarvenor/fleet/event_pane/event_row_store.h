#pragma once
// The rows of the event pane's event list, newest first: at most 512, each a
// record of the event pool that goes back to it when its row goes. Kinds 101
// and 102 (link lost, link restored) share one program-wide gate: only the
// first of them since start gets a row. No window here.
#include "tarvenor/fleet/panes/event_info.h"

#include <atomic>
#include <cstddef>
#include <deque>

class CEventRowStore {
public:
    static constexpr size_t kMaxRows = 512;

    struct InsertResult {
        bool shown = false;          // a row was added at the top
        bool trimmed = false;        // the oldest row went first
        bool alertEventTab = false;  // the event tab takes the alert colour
    };

    // pool: where records go back; linkGate: the counter of link events
    // (null: the program's).
    explicit CEventRowStore(CObjPool<_tagEventInfo>& pool = EventPool(), std::atomic<int>* linkGate = nullptr);
    ~CEventRowStore();
    CEventRowStore(const CEventRowStore&) = delete;
    CEventRowStore& operator=(const CEventRowStore&) = delete;

    // Takes the record in every case (null does nothing).
    InsertResult Insert(_tagEventInfo* record, bool eventTabCurrent);
    // Every record back to the pool.
    void Clear();

    size_t Count() const { return m_rows.size(); }
    // Row 0 is the newest; null outside the list.
    const _tagEventInfo* At(size_t row) const { return row < m_rows.size() ? m_rows[row] : nullptr; }

private:
    CObjPool<_tagEventInfo>& m_pool;
    std::atomic<int>& m_linkGate;
    std::deque<_tagEventInfo*> m_rows;
};

// The program-wide counter of link-lost and link-restored events.
std::atomic<int>& LinkEventCounter();
