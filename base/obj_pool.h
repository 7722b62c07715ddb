#pragma once
// A pool of records of type T under its own lock.
//
// The pool makes `growCount` records when it is built and hands them out from
// a free list, the most recently returned first; when the free list is empty
// it makes another `growCount` records first. A returned record goes to the
// front of the free list. On a return, at most once every 300000 ms of the
// tick clock (wrap-around allowed), records are deleted from the front of the
// free list until at most `keepCount` are free. Every record the pool made is
// deleted when the pool is destroyed, whether it is free or handed out.
//
// Records are value-initialised when made and not cleared on reuse.
#include "base/mutex_lock.h"
#include "base/tick.h"
#include "platform/tick_clock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

template <class T>
class CObjPool {
public:
    static constexpr uint32_t kTrimInterval = 300000; // ms

    CObjPool(int growCount, int keepCount)
        : m_growCount(growCount > 0 ? static_cast<size_t>(growCount) : 1),
          m_keepCount(keepCount > 0 ? static_cast<size_t>(keepCount) : 0),
          m_lastTrim(platform::GetTickCount())
    {
        Grow();
    }

    virtual ~CObjPool() = default; // m_records owns every record

    CObjPool(const CObjPool&) = delete;
    CObjPool& operator=(const CObjPool&) = delete;

    // A record for the caller, until it goes back through Free. Never null.
    T* Alloc()
    {
        CAutoLock lock(&m_lock);
        if (m_free.empty())
            Grow();
        T* record = m_free.back(); // back of the vector = front of the list
        m_free.pop_back();
        m_records[record].free = false;
        return record;
    }

    // Gives a record back. Null, a record of another pool and a record that
    // is already free are ignored: neither may be handed out twice.
    void Free(T* record)
    {
        if (!record)
            return;
        CAutoLock lock(&m_lock);
        const auto it = m_records.find(record);
        if (it == m_records.end() || it->second.free)
            return;
        it->second.free = true;
        m_free.push_back(record);
        if (IsTimeElapsed(m_lastTrim, kTrimInterval)) {
            m_lastTrim = platform::GetTickCount();
            while (m_free.size() > m_keepCount) {
                T* doomed = m_free.back();
                m_free.pop_back();
                m_records.erase(doomed);
            }
        }
    }

    // Records made and not deleted, free or handed out.
    size_t GetTotalCount()
    {
        CAutoLock lock(&m_lock);
        return m_records.size();
    }

    size_t GetFreeCount()
    {
        CAutoLock lock(&m_lock);
        return m_free.size();
    }

private:
    struct Entry {
        std::unique_ptr<T> record;
        bool free = true;
    };

    void Grow()
    {
        for (size_t i = 0; i < m_growCount; ++i) {
            auto record = std::make_unique<T>();
            T* raw = record.get();
            m_records.emplace(raw, Entry{std::move(record), true});
            m_free.push_back(raw);
        }
    }

    CMutexLock m_lock;
    const size_t m_growCount;
    const size_t m_keepCount;
    uint32_t m_lastTrim;
    std::vector<T*> m_free;                    // free list; its back is the front
    std::unordered_map<T*, Entry> m_records;   // every record made
};
