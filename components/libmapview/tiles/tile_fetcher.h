#pragma once
// Tiles fetched off the main thread: a pool of workers, each with its own
// libcurl handle (connections are kept between tiles and closed when the
// queue runs empty), serving a bounded
// queue newest first. A worker takes a tile from the disk cache when it is
// there and decodes, else from the server; a picture is decoded (its bytes
// and size bounded) before it is kept. Failed addresses rest for a while
// before they are asked again. Results go to a function called on the
// worker thread.
#include "components/libmapview/mapview_export.h"
#include "components/libmapview/tiles/tile_disk_cache.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mapview {

enum class TileFailure {
    None,
    Network,     // no connection, time-out, broken transfer
    Status,      // an answer other than 200
    TooLarge,    // more bytes than a tile may have
    NotPicture,  // not a picture, or one over the size bounds, or broken
};

struct TileResult {
    std::string url;
    TileFailure failure = TileFailure::None;
    bool fromCache = false;
    long status = 0;                 // HTTP status seen (0 from the cache or with none)
    std::vector<unsigned char> rgb;  // 256 x 256 x 3 bytes when there is no failure
};

struct TileFetchOptions {
    int workers = 4;
    size_t queueLimit = 256;
    int timeoutMs = 10000;
    int retryMs = 15000;             // how long a failed address rests
};

class MAPVIEW_CLASS_API TileFetcher {
public:
    using Deliver = std::function<void(TileResult&&)>;

    // The cache may be null (nothing kept). The decoders must be registered
    // (tiles/tile_decode.h) before tiles arrive.
    TileFetcher(TileFetchOptions options, std::shared_ptr<TileDiskCache> cache, Deliver deliver);
    ~TileFetcher();
    TileFetcher(const TileFetcher&) = delete;
    TileFetcher& operator=(const TileFetcher&) = delete;

    // Stops the workers; a transfer under way is broken off.
    void Stop();

    // What `owner` (a map) waits for now, the most wanted first: its earlier
    // requests still queued are dropped, these go ahead of every other
    // owner's. Addresses queued already, in flight or resting after a
    // failure are left out.
    void Want(uint64_t owner, const std::vector<std::string>& urls);
    void Forget(uint64_t owner);
    // Forgets the failures, so that every address may be asked again.
    void ClearFailures();

    bool Resting(const std::string& url) const;
    size_t Queued() const;
    bool Idle() const;               // nothing queued and nothing in flight

    struct Counters {
        uint64_t fromServer = 0;     // pictures taken from the server
        uint64_t fromCache = 0;      // pictures taken from the disk cache
        uint64_t failed = 0;
    };
    Counters Totals() const;

private:
    struct Job {
        std::string url;
        uint64_t owner = 0;
    };
    void Work();
    TileResult Serve(const std::string& url, void* curl);
    bool Pop(Job& job);

    TileFetchOptions m_options;
    std::shared_ptr<TileDiskCache> m_cache;
    Deliver m_deliver;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::unordered_set<std::string> m_inFlight;
    std::unordered_map<std::string, std::chrono::steady_clock::time_point> m_resting;
    Counters m_counters;
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_workers;
};

} // namespace mapview
