#include "libdeskbase/model/live_registry.h"

#include <mutex>
#include <unordered_map>

namespace deskbase {
namespace {

struct Entry {
    ObjKind kind;
    uint64_t token;
};

struct Registry {
    std::mutex lock;
    std::unordered_map<const void*, Entry> byObject;
    std::unordered_map<uint64_t, void*> byToken;
    uint64_t nextToken = 1;
    int counts[4] = {};
};

// Never destroyed: objects may leave it from any destructor, in any order,
// while the library unloads.
Registry& Instance()
{
    static Registry* const registry = new Registry;
    return *registry;
}

} // namespace

uint64_t RegisterLive(const void* object, ObjKind kind)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const uint64_t token = r.nextToken++;
    r.byObject[object] = Entry{kind, token};
    r.byToken[token] = const_cast<void*>(object);
    ++r.counts[static_cast<int>(kind) & 3];
    return token;
}

void UnregisterLive(const void* object)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.byObject.find(object);
    if (it == r.byObject.end())
        return;
    r.byToken.erase(it->second.token);
    --r.counts[static_cast<int>(it->second.kind) & 3];
    r.byObject.erase(it);
}

bool IsLive(long handle, ObjKind kind)
{
    if (handle == 0)
        return false;
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.byObject.find(reinterpret_cast<const void*>(handle));
    return it != r.byObject.end() && it->second.kind == kind;
}

bool WithLiveToken(uint64_t token, const std::function<void(void* object)>& work)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.byToken.find(token);
    if (it == r.byToken.end())
        return false;
    work(it->second);
    return true;
}

int LiveCount(ObjKind kind)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.counts[static_cast<int>(kind) & 3];
}

} // namespace deskbase
