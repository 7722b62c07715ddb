#pragma once
// Inside the library: this thread's note of the last handle it found live,
// which holds while no object comes or goes. The library's own exports read
// and write it inline (the steps of one alarm look a device up by number and
// then ask about it in turn); IsLive writes it too. Not exported: the program
// and plug-ins ask IsLive.
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/live_registry.h"

#include <atomic>
#include <cstdint>

namespace deskbase {

struct LiveNote {
    long handle = 0;
    uint64_t changes = 1; // the registry's change count then; odd: none held
    ObjKind kind = ObjKind::Device;
};

// The registry's change count: odd while an object comes or goes.
extern std::atomic<uint64_t> g_liveChanges;
extern constinit __attribute__((tls_model("initial-exec"))) thread_local LiveNote t_liveNote;

// The count to hand to NoteLiveSince, read before the look-up.
__attribute__((always_inline)) inline uint64_t LiveChanges()
{
    return g_liveChanges.load(std::memory_order_acquire);
}

// Notes `handle` live as `kind` when no object came or went since `changes`
// was read. The caller found the handle after reading it, where an object
// is found only while it lives (the device manager's number index: a device
// is deleted only once the index that held it is replaced).
__attribute__((always_inline)) inline void NoteLiveSince(long handle, ObjKind kind, uint64_t changes)
{
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((changes & 1) == 0 && g_liveChanges.load(std::memory_order_relaxed) == changes)
        t_liveNote = LiveNote{handle, changes, kind};
}

// True when this thread noted `handle` live as `kind` and no object came or
// went since.
__attribute__((always_inline)) inline bool IsNotedLive(long handle, ObjKind kind)
{
    const LiveNote& note = t_liveNote;
    return handle != 0 && note.handle == handle && note.kind == kind &&
           note.changes == g_liveChanges.load(std::memory_order_acquire);
}

// LiveDevice, answered from the note when it holds.
__attribute__((always_inline)) inline CDevBase* NotedLiveDevice(long handle)
{
    return IsNotedLive(handle, ObjKind::Device) ? reinterpret_cast<CDevBase*>(handle) : LiveDevice(handle);
}

} // namespace deskbase
