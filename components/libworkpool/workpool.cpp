// Work pool: a few threads take turns running the added items.
//
// Every item waits in its pool's queue, ordered by the time its next turn is
// due. A thread takes the earliest due item out of the queue, runs it without
// holding the lock and queues it again about 20 ms after its Run returned, so one
// item is never run by two threads at once and all items share the threads
// in turn. One process-wide lock guards every pool: turns are short and few,
// and a single lock keeps removal, re-adding and stopping free of races.
#include "components/libworkpool/workpool.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Pause between the end of an item's turn and its next turn.
constexpr auto kTurnInterval = std::chrono::milliseconds(20);
// Most threads one pool starts.
constexpr int kMaxThreads = 256;

struct WorkPool;

struct Entry {
    CWorkPoolThreadBase* item = nullptr;
    WorkPool* pool = nullptr;
    bool queued = false;
    bool running = false;
    bool removed = false;
    // Counts adds, so a waiting removal notices that the item came back.
    uint64_t adds = 0;
    std::thread::id runner;
    std::multimap<Clock::time_point, std::shared_ptr<Entry>>::iterator position;
};

struct WorkPool {
    std::vector<std::thread> threads;
    std::multimap<Clock::time_point, std::shared_ptr<Entry>> queue;
    std::condition_variable wake;
    bool clockWatched = false; // a thread waits for the earliest turn's time
    bool stopping = false;
};

std::mutex g_mutex;
// Wakes removals that wait for a running turn to end.
std::condition_variable g_turnEnded;
std::unordered_map<WorkPool*, std::unique_ptr<WorkPool>> g_pools;
// Items that are added, and removed items whose last turn has not ended yet.
std::unordered_map<CWorkPoolThreadBase*, std::shared_ptr<Entry>> g_items;

void Enqueue(WorkPool& pool, const std::shared_ptr<Entry>& entry, Clock::time_point due)
{
    entry->position = pool.queue.emplace(due, entry);
    entry->queued = true;
}

void ForgetEntry(const std::shared_ptr<Entry>& entry)
{
    auto it = g_items.find(entry->item);
    if (it != g_items.end() && it->second == entry)
        g_items.erase(it);
}

// The next turn of an item: on the pool's 20 ms grid, 10 to 30 ms from now,
// so that the turns of all items fall together.
Clock::time_point NextTurn()
{
    const auto soon = (Clock::now() + kTurnInterval / 2).time_since_epoch();
    return Clock::time_point((soon / kTurnInterval + 1) * kTurnInterval);
}

// One thread at a time watches the clock for the earliest turn; the others
// sleep until they are called, so a due turn wakes one thread, not all.
void WorkerLoop(WorkPool* pool)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    while (!pool->stopping) {
        if (pool->queue.empty()) {
            pool->wake.wait(lock);
            continue;
        }
        auto first = pool->queue.begin();
        // A copy: the queue may change while this thread waits.
        const Clock::time_point due = first->first;
        if (due > Clock::now()) {
            if (pool->clockWatched) {
                pool->wake.wait(lock);
            } else {
                pool->clockWatched = true;
                pool->wake.wait_until(lock, due);
                pool->clockWatched = false;
            }
            continue;
        }
        std::shared_ptr<Entry> entry = std::move(first->second);
        pool->queue.erase(first);
        entry->queued = false;
        entry->running = true;
        entry->runner = std::this_thread::get_id();
        // While this turn runs, another thread watches the clock for the rest.
        if (!pool->queue.empty() && !pool->clockWatched)
            pool->wake.notify_one();

        lock.unlock();
        entry->item->Run();
        lock.lock();

        entry->running = false;
        entry->runner = std::thread::id();
        if (entry->removed) {
            ForgetEntry(entry);
            g_turnEnded.notify_all();
        } else if (!pool->stopping) {
            Enqueue(*pool, entry, NextTurn());
        }
    }
}

bool IsPoolThread(const WorkPool& pool)
{
    for (const std::thread& thread : pool.threads)
        if (thread.get_id() == std::this_thread::get_id())
            return true;
    return false;
}

// Stops and joins the threads of a pool that is already out of g_pools; the
// items still added to it are forgotten, not deleted. A pool thread that shuts
// its own pool down (only at process exit) is detached, not joined.
void ShutDown(std::unique_ptr<WorkPool> pool)
{
    for (std::thread& thread : pool->threads) {
        if (!thread.joinable())
            continue;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    for (auto it = g_items.begin(); it != g_items.end();) {
        if (it->second->pool == pool.get())
            it = g_items.erase(it);
        else
            ++it;
    }
    pool->queue.clear();
    // Removals that waited on a turn of this pool see it ended.
    g_turnEnded.notify_all();
}

// Takes every pool out of g_pools and tells its threads to stop.
std::vector<std::unique_ptr<WorkPool>> TakePools(bool skipCallersPool)
{
    std::vector<std::unique_ptr<WorkPool>> pools;
    std::lock_guard<std::mutex> guard(g_mutex);
    for (auto it = g_pools.begin(); it != g_pools.end();) {
        if (skipCallersPool && IsPoolThread(*it->second)) {
            ++it;
            continue;
        }
        it->second->stopping = true;
        it->second->wake.notify_all();
        pools.push_back(std::move(it->second));
        it = g_pools.erase(it);
    }
    return pools;
}

// Pools left running at process exit or library unload are stopped before
// the globals above are destroyed (it is declared after them, so it is
// destroyed first); their threads would otherwise wait forever on them.
struct ExitStop {
    ExitStop() = default;
    ExitStop(const ExitStop&) = delete;
    ExitStop& operator=(const ExitStop&) = delete;
    ~ExitStop()
    {
        for (auto& pool : TakePools(false))
            ShutDown(std::move(pool));
    }
} g_exitStop;

} // namespace

WORKPOOL_API int WORKPOOL_Initialize()
{
    return 0;
}

WORKPOOL_API int WORKPOOL_UnInitialize()
{
    for (auto& pool : TakePools(true))
        ShutDown(std::move(pool));
    return 0;
}

WORKPOOL_API WORKPOOL_HANDLE WORKPOOL_StartWorkPool(int threadCount)
{
    if (threadCount < 1)
        threadCount = 1;
    if (threadCount > kMaxThreads)
        threadCount = kMaxThreads;

    auto pool = std::make_unique<WorkPool>();
    WorkPool* raw = pool.get();
    // Threads wait on the lock until the pool is registered.
    std::unique_lock<std::mutex> lock(g_mutex);
    try {
        for (int i = 0; i < threadCount; ++i)
            pool->threads.emplace_back(WorkerLoop, raw);
    } catch (const std::system_error&) {
        pool->stopping = true;
        lock.unlock();
        ShutDown(std::move(pool));
        return nullptr;
    }
    g_pools.emplace(raw, std::move(pool));
    return raw;
}

WORKPOOL_API int WORKPOOL_StopWorkPool(WORKPOOL_HANDLE handle)
{
    std::unique_ptr<WorkPool> pool;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        auto it = g_pools.find(static_cast<WorkPool*>(handle));
        // A pool cannot join itself: stopping from one of its turns is refused.
        if (it == g_pools.end() || IsPoolThread(*it->second))
            return 1;
        pool = std::move(it->second);
        g_pools.erase(it);
        pool->stopping = true;
        pool->wake.notify_all();
    }
    ShutDown(std::move(pool));
    return 0;
}

WORKPOOL_API int WORKPOOL_AddTPThread(WORKPOOL_HANDLE handle, CWorkPoolThreadBase* item)
{
    if (!handle || !item)
        return 1;
    std::lock_guard<std::mutex> guard(g_mutex);
    auto poolIt = g_pools.find(static_cast<WorkPool*>(handle));
    if (poolIt == g_pools.end() || poolIt->second->stopping)
        return 1;
    WorkPool* pool = poolIt->second.get();

    auto it = g_items.find(item);
    if (it != g_items.end()) {
        Entry& entry = *it->second;
        // An item removed during its current turn (by itself, or by a removal
        // still waiting for that turn) may come back to the same pool: it is
        // queued again once the turn ends, and a waiting removal gives up.
        if (entry.removed && entry.running && entry.pool == pool) {
            entry.removed = false;
            ++entry.adds;
            g_turnEnded.notify_all();
            return 0;
        }
        return 1;
    }
    auto entry = std::make_shared<Entry>();
    entry->item = item;
    entry->pool = pool;
    g_items.emplace(item, entry);
    Enqueue(*pool, entry, Clock::now());
    pool->wake.notify_one();
    return 0;
}

WORKPOOL_API int WORKPOOL_DelTPThread(CWorkPoolThreadBase* item)
{
    if (!item)
        return 1;
    std::unique_lock<std::mutex> lock(g_mutex);
    auto it = g_items.find(item);
    if (it == g_items.end())
        return 1;
    std::shared_ptr<Entry> entry = it->second;
    const int result = entry->removed ? 1 : 0;
    entry->removed = true;
    const uint64_t adds = entry->adds;
    if (entry->queued) {
        entry->pool->queue.erase(entry->position);
        entry->queued = false;
    }
    if (entry->running) {
        // From inside the item's own turn: that turn is its last one, and the
        // pool thread forgets the item when it ends.
        if (entry->runner == std::this_thread::get_id())
            return result;
        g_turnEnded.wait(lock, [&] { return !entry->running || entry->adds != adds; });
        // Added again while this removal waited: the item stays in the pool.
        if (entry->adds != adds)
            return 1;
    }
    ForgetEntry(entry);
    return result;
}
