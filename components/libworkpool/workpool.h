#pragma once
// Thread pool that runs work items: each added item's Run is called again and
// again (about every 20 ms), never by two threads at once. Removing an item
// waits until its Run has returned; after that Run is not called again, and
// removal from inside the item's own Run is safe.
#include <cstdint>

#if defined(WORKPOOL_BUILD)
#define WORKPOOL_API extern "C" __attribute__((visibility("default")))
#else
#define WORKPOOL_API extern "C"
#endif

// A work item. The three words belong to the pool.
class CWorkPoolThreadBase {
public:
    virtual ~CWorkPoolThreadBase() = default;
    // One turn; the result is not used by the pool (items answer 1).
    virtual int Run() = 0;

    uint32_t m_poolWord1 = 0;
    uint32_t m_poolWord2 = 0;
    uint32_t m_poolWord3 = 0;
};

using WORKPOOL_HANDLE = void*;

WORKPOOL_API int WORKPOOL_Initialize();
WORKPOOL_API int WORKPOOL_UnInitialize();
// Starts threadCount threads (1 when 0); null on failure.
WORKPOOL_API WORKPOOL_HANDLE WORKPOOL_StartWorkPool(int threadCount);
// Stops the threads after their current turns; items still added are dropped.
WORKPOOL_API int WORKPOOL_StopWorkPool(WORKPOOL_HANDLE pool);
// 0 added; 1 for a null pool or item, or an item already added.
WORKPOOL_API int WORKPOOL_AddTPThread(WORKPOOL_HANDLE pool, CWorkPoolThreadBase* item);
// 0 removed (Run has returned and is not called again); 1 when not added, or
// when the item was added again while this removal waited for its turn.
WORKPOOL_API int WORKPOOL_DelTPThread(CWorkPoolThreadBase* item);
