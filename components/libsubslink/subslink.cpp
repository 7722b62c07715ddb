// The SUBSLINK_* entry points: a registry of live subscriptions, so a handle
// that was closed (or never opened) is refused instead of followed.
#include "components/libsubslink/subslink.h"
#include "components/libsubslink/subs_link.h"

#include <map>
#include <memory>
#include <mutex>

using subslink::CSubsLink;

namespace {

// Turns opaque handles into shared subscription objects and passes each call on to them. A handle
// is the object's address, used just as a key into a registry that one mutex guards; an address
// not found there is refused with 1. Calls copy the shared pointer under the lock and do their
// work after releasing it, so a concurrent close can't destroy the object in mid-call. Opening
// adds the entry; closing and uninitializing take entries out first and stop the workers
// afterwards.
std::mutex g_registryMutex;
std::map<SUBSLINK_HANDLE, std::shared_ptr<CSubsLink>>& Registry()
{
    // A plain static: it is empty after SUBSLINK_UnInitialize and goes with the
    // library when it is unloaded (a leaked one would outlive an unload).
    static std::map<SUBSLINK_HANDLE, std::shared_ptr<CSubsLink>> registry;
    return registry;
}

std::shared_ptr<CSubsLink> Find(SUBSLINK_HANDLE handle)
{
    if (handle == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = Registry().find(handle);
    return it != Registry().end() ? it->second : nullptr;
}

} // namespace

SUBSLINK_API int SUBSLINK_Initialize(int /*flag*/)
{
    return 0;
}

SUBSLINK_API int SUBSLINK_UnInitialize()
{
    std::map<SUBSLINK_HANDLE, std::shared_ptr<CSubsLink>> links;
    {
        // The lock covers just the swap. Stop waits for a running data entry, and an entry that
        // calls back into this library needs this mutex, so stopping under it could deadlock.
        std::lock_guard<std::mutex> lock(g_registryMutex);
        links.swap(Registry());
    }
    for (auto& [handle, link] : links)
        link->Stop();
    return 0;
}

SUBSLINK_API int SUBSLINK_SetSession(const char* session)
{
    subslink::SetCurrentSession(session);
    return 0;
}

SUBSLINK_API int SUBSLINK_OpenSubscribe(SUBSLINK_HANDLE* handle, int kind)
{
    if (handle == nullptr)
        return 1;
    *handle = nullptr;
    // The caller's handle is already null here, so a refused kind leaves no stale value behind.
    if (kind != SUBSLINK_KIND_RUNNING && kind != SUBSLINK_KIND_ALARM)
        return 1;
    auto link = std::make_shared<CSubsLink>(kind);
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Registry().emplace(link.get(), link);
    *handle = link.get();
    return 0;
}

SUBSLINK_API int SUBSLINK_SetSubsServer(SUBSLINK_HANDLE handle, const char* address, int port)
{
    auto link = Find(handle);
    if (!link || address == nullptr || port <= 0 || port > 65535)
        return 1;
    link->SetServer(address, port);
    return 0;
}

SUBSLINK_API int SUBSLINK_SetSubsDataCB(SUBSLINK_HANDLE handle, void* user, SUBSLINK_DataCB entry)
{
    auto link = Find(handle);
    if (!link)
        return 1;
    link->SetDataCB(user, entry);
    return 0;
}

SUBSLINK_API int SUBSLINK_CreateDevInfo(SUBSLINK_HANDLE handle, SUBSLINK_DEVICE** buffer, int count)
{
    if (buffer == nullptr)
        return 1;
    *buffer = nullptr;
    auto link = Find(handle);
    if (!link)
        return 1;
    *buffer = link->CreateDevInfo(count);
    // A count the object refuses comes back as null and is reported as 1, so success always comes
    // with a usable buffer.
    return *buffer != nullptr ? 0 : 1;
}

SUBSLINK_API int SUBSLINK_SetSubsDevice(SUBSLINK_HANDLE handle, const SUBSLINK_DEVICE* devices, int count)
{
    auto link = Find(handle);
    return link ? link->SetDevices(devices, count) : 1;
}

SUBSLINK_API int SUBSLINK_StartWork(SUBSLINK_HANDLE handle)
{
    auto link = Find(handle);
    // 1 stands for an unknown handle as well as for a worker that already runs.
    return link ? link->Start() : 1;
}

SUBSLINK_API int SUBSLINK_StopWork(SUBSLINK_HANDLE handle)
{
    auto link = Find(handle);
    return link ? link->Stop() : 1;
}

SUBSLINK_API int SUBSLINK_CloseSubscribe(SUBSLINK_HANDLE handle)
{
    std::shared_ptr<CSubsLink> link;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = Registry().find(handle);
        if (handle == nullptr || it == Registry().end())
            return 1;
        // Moved out before the erase, so the object outlives its entry until Stop is done, while
        // other calls already find the handle gone.
        link = std::move(it->second);
        Registry().erase(it);
    }
    link->Stop();
    return 0;
}
