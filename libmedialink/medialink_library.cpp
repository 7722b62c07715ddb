// Initialisation and shut-down of the media library, and its directory
// server and session.
#include "base/log_writer.h"
#include "libframedec/avdec.h"
#include "libmedialink/media_global.h"
#include "libmedialink/medialink.h"
#include "libmedialink/pool_sizes.h"
#include "libmedialink/session/media_work_pool.h"
#include "components/libsockpool/sockpool.h"
#include "components/libworkpool/workpool.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<WORKPOOL_HANDLE> g_workPool{nullptr};

// Names this module's log files.
__attribute__((constructor)) void OnLoad()
{
    if (CLogWriter* log = CLogWriter::GetInstance())
        log->SetModuleName("libmedialink");
}

// A caller that never called MEDIALINK_UnInitialize gets it at exit or
// unload. Registered at the end of the first MEDIALINK_Initialize, this runs
// before the destructors of the objects made up to then (CGlobal, the pools'
// statics), so the pool threads are stopped while those still exist.
void AtUnload()
{
    MEDIALINK_UnInitialize();
}

// Unload without the exit handler having run; nothing when it already did.
__attribute__((destructor)) void OnUnload()
{
    MEDIALINK_UnInitialize();
}

} // namespace

WORKPOOL_HANDLE MediaWorkPool() { return g_workPool.load(); }

MEDIALINK_API int MEDIALINK_Initialize(int flag, int connections, int buffers, int threads)
{
    if (g_workPool.load())
        return 0;
    AVDEC_Initialize(flag);
    const MediaPoolSizes sizes = MediaPoolSizesFor(connections, buffers, threads);
    SOCKPOOL_Initialize();
    SOCKPOOL_StartSockPool(sizes.connections, sizes.buffers);
    WORKPOOL_Initialize();
    WORKPOOL_HANDLE pool = WORKPOOL_StartWorkPool(sizes.threads);
    CGlobal& global = CGlobal::Instance();
    global.SetInitFlag(flag);
    if (pool && WORKPOOL_AddTPThread(pool, &global) == 0)
        global.SetInPool(true);
    g_workPool.store(pool);
    static std::atomic<bool> registered{false};
    if (!registered.exchange(true))
        std::atexit(&AtUnload);
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "MEDIALINK_Initialize flag=%d connections=%d buffers=%d threads=%d",
                      flag, sizes.connections, sizes.buffers, sizes.threads);
    return 0;
}

MEDIALINK_API int MEDIALINK_UnInitialize()
{
    WORKPOOL_HANDLE pool = g_workPool.load();
    if (!pool)
        return 0;
    AVDEC_UnInitialize(nullptr);
    SOCKPOOL_StopSockPool();
    SOCKPOOL_UnInitialize();
    CGlobal& global = CGlobal::Instance();
    WORKPOOL_DelTPThread(&global);
    global.SetInPool(false);
    WORKPOOL_StopWorkPool(pool);
    g_workPool.store(nullptr);
    WORKPOOL_UnInitialize();
    // A live session may still hold objects of the list: only the released
    // ones go now, the rest with CGlobal at unload.
    global.Sweep();
    return 0;
}

MEDIALINK_API void* MEDIALINK_GetDecHandle() { return AVDEC_GetDecHandle(); }

MEDIALINK_API int MEDIALINK_SetSession(const char* session)
{
    CGlobal::Instance().SetSession(session);
    return 0;
}

MEDIALINK_API int MEDIALINK_SetDirSvr(const char* host, int port)
{
    CGlobal::Instance().SetDirSvr(host, port);
    return 0;
}
