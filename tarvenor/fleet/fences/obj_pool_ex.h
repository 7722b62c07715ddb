#pragma once
// A process-wide pool of CObjBase objects of one class. It grows by one
// object when none is free and never shrinks: objects live until the pool is
// destroyed, so a search that takes and gives back shapes does not allocate.
// Taking and giving back are thread-safe. The process-wide pool of a class is
// CStaticObject<CObjPoolEx<T>>::GetInstance().
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <unordered_map>

template <class T>
class CObjPoolEx {
public:
    CObjPoolEx() = default;
    ~CObjPoolEx() { Clear(); }
    CObjPoolEx(const CObjPoolEx&) = delete;
    CObjPoolEx& operator=(const CObjPoolEx&) = delete;

    // A free object, or null when its OnTake refused (it is then given back).
    T* Take()
    {
        T* object = nullptr;
        {
            CAutoLock lock(&m_lock);
            if (m_free.empty()) {
                auto made = std::make_unique<T>();
                T* raw = made.get();
                m_all.emplace(raw, Entry{std::move(made), true});
                m_free.push_back(raw);
            }
            object = m_free.front();
            m_free.pop_front();
            m_all[object].free = false;
        }
        if (!object->OnTake()) {
            Release(object);
            return nullptr;
        }
        return object;
    }

    // Gives an object back. Null, objects this pool did not make and objects
    // already free are ignored: none may be handed out twice.
    void Release(T* object)
    {
        if (!object)
            return;
        CAutoLock lock(&m_lock);
        const auto it = m_all.find(object);
        if (it == m_all.end() || it->second.free)
            return;
        it->second.free = true;
        m_free.push_back(object);
        object->OnRelease();
    }

    // Deletes every object the pool made, free or handed out.
    void Clear()
    {
        CAutoLock lock(&m_lock);
        m_free.clear();
        m_all.clear();
    }

    size_t GetFreeCount()
    {
        CAutoLock lock(&m_lock);
        return m_free.size();
    }
    size_t GetCreatedCount()
    {
        CAutoLock lock(&m_lock);
        return m_all.size();
    }

private:
    struct Entry {
        std::unique_ptr<T> object;
        bool free = true;
    };

    CMutexLock m_lock;
    std::unordered_map<T*, Entry> m_all; // every object made
    std::deque<T*> m_free;
};
