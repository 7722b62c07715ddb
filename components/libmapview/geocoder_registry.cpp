/*
 * Maps the numeric handles of the C interface to shared geocoders and holds the replaceable
 * backend factory. One mutex guards the table, the handle counter and the factory, and is held
 * just for short table steps. OpenGeocoder publishes a geocoder after its worker has started.
 */
#include "components/libmapview/geocoder_registry.h"

#include <map>
#include <mutex>

namespace mapview {

// Fails the build where long is 32 bits; the handle base below needs more than that too.
static_assert(sizeof(long) == sizeof(void*), "handles are pointer-sized");

namespace {

struct Registry {
    std::mutex lock;
    std::map<long, std::shared_ptr<Geocoder>> open;
    long lastHandle = 0;
    BackendFactory factory; // empty: the built-in backend
};

Registry& Table()
{
    static Registry* registry = new Registry; // outlives every static user
    return *registry;
}

} // namespace

void SetGeocoderBackendFactory(BackendFactory factory)
{
    std::lock_guard<std::mutex> g(Table().lock);
    Table().factory = std::move(factory);
}

long OpenGeocoder(int type, int mode, int capacity)
{
    if (capacity <= 0)
        return 0;
    // Copied so the factory runs without the lock and may use this registry itself; the mutex is
    // not recursive.
    BackendFactory factory;
    {
        std::lock_guard<std::mutex> g(Table().lock);
        factory = Table().factory;
    }
    std::unique_ptr<IGeocoderBackend> backend;
    try {
        backend = factory ? factory(type, mode) : MakeRegionBackend();
    } catch (...) {
        return 0;
    }
    if (!backend)
        return 0;
    auto geocoder = std::make_shared<Geocoder>(std::move(backend), static_cast<size_t>(capacity));
    if (!geocoder->Start())
        return 0;
    std::lock_guard<std::mutex> g(Table().lock);
    Registry& r = Table();
    // Handles count up from an odd-looking base; 0 is never one.
    if (r.lastHandle <= 0)
        r.lastHandle = 0x4D41500000L;
    // Incremented first, so the first handle is 0x4D41500001.
    const long handle = ++r.lastHandle;
    r.open.emplace(handle, std::move(geocoder));
    return handle;
}

// The returned reference keeps the geocoder alive even if another thread closes it meanwhile;
// Submit then refuses.
std::shared_ptr<Geocoder> FindGeocoder(long handle)
{
    if (handle == 0)
        return nullptr;
    std::lock_guard<std::mutex> g(Table().lock);
    const auto it = Table().open.find(handle);
    return it == Table().open.end() ? nullptr : it->second;
}

std::shared_ptr<Geocoder> TakeGeocoder(long handle)
{
    if (handle == 0)
        return nullptr;
    // Lookup and removal share one lock, so of two simultaneous closes just one gets the geocoder.
    std::lock_guard<std::mutex> g(Table().lock);
    const auto it = Table().open.find(handle);
    if (it == Table().open.end())
        return nullptr;
    std::shared_ptr<Geocoder> geocoder = std::move(it->second);
    Table().open.erase(it);
    return geocoder;
}

} // namespace mapview
