#pragma once
// Where a session's library callbacks go. A library's user value carries a
// route id, never the session object: a callback that arrives after its
// session was stopped and deleted finds no route and does nothing. Ids start
// at 1 and are never reused during a run. Thread-safe.
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace records {

using RouteId = uint32_t;

template <class Route>
class CallbackRoutes {
public:
    RouteId Add(const Route& route)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const RouteId id = ++m_last;
        m_routes.emplace(id, route);
        return id;
    }
    // False when the id is gone.
    bool Update(RouteId id, const Route& route)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_routes.find(id);
        if (it == m_routes.end())
            return false;
        it->second = route;
        return true;
    }
    void Remove(RouteId id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_routes.erase(id);
    }
    std::optional<Route> Find(RouteId id) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_routes.find(id);
        if (it == m_routes.end())
            return std::nullopt;
        return it->second;
    }

    static void* ToUser(RouteId id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
    static RouteId FromUser(void* user) { return static_cast<RouteId>(reinterpret_cast<uintptr_t>(user)); }

private:
    mutable std::mutex m_lock;
    std::unordered_map<RouteId, Route> m_routes;
    RouteId m_last = 0;
};

} // namespace records
