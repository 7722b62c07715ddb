#pragma once
// The live instances behind the opaque handles of one kind. A handle is the
// instance's address; a call finds it here and holds it while it runs, so a
// handle that was closed (or never opened) is refused instead of used.
#include <memory>
#include <mutex>
#include <unordered_map>

namespace playcore {

template <class T>
class HandleRegistry {
public:
    void* Add(std::shared_ptr<T> instance)
    {
        void* handle = instance.get();
        std::lock_guard lock(m_mutex);
        m_instances[handle] = std::move(instance);
        return handle;
    }
    std::shared_ptr<T> Find(void* handle) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_instances.find(handle);
        return it == m_instances.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Remove(void* handle)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_instances.find(handle);
        if (it == m_instances.end())
            return nullptr;
        std::shared_ptr<T> instance = std::move(it->second);
        m_instances.erase(it);
        return instance;
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<void*, std::shared_ptr<T>> m_instances;
};

} // namespace playcore
