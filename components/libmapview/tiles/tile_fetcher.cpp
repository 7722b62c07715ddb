/*
 * A pool of worker threads turns wanted addresses into RGB tiles. Want puts jobs at the front of
 * m_queue, Pop hands one to a worker and marks it in flight, and Serve gets the picture from the
 * disk cache or over HTTP. Work then records the outcome and passes the result to m_deliver with
 * no lock held. The queue, the in-flight and resting addresses and the counters share m_lock.
 * m_stopping is atomic because a running transfer polls it without the lock.
 */
#include "components/libmapview/tiles/tile_fetcher.h"

#include "components/libmapview/tiles/tile_decode.h"
#include "components/libmapview/tiles/tile_picture_head.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace mapview {

namespace {

struct TileCurlFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

// State of one transfer, handed to both curl callbacks as their user pointer. `stopping` must be
// set before the transfer starts, since the progress callback reads through it unchecked.
struct TileBodySink {
    std::string body;
    bool overflow = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t TileAppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<TileBodySink*>(user);
    const size_t bytes = size * count;
    // The inner min keeps the subtraction from wrapping below zero. With 1048000 bytes held of
    // 1048576, a block of 576 still fits and one of 577 stops the transfer.
    if (bytes > kMaxTileBytes - std::min(kMaxTileBytes, sink->body.size())) {
        sink->overflow = true;
        return 0; // stops the transfer
    }
    sink->body.append(data, bytes);
    return bytes;
}

// A non-zero return makes curl abort, which is how Stop breaks off a running download.
int TileTransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* sink = static_cast<const TileBodySink*>(user);
    return sink->stopping->load() ? 1 : 0;
}

bool DecodeToRgb(std::string_view bytes, std::vector<unsigned char>& rgb)
{
    wxImage image;
    if (!DecodeTilePicture(bytes, image))
        return false;
    // Three bytes per pixel: a 256 x 256 picture gives 196608 bytes.
    const size_t size = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    rgb.assign(image.GetData(), image.GetData() + size);
    return true;
}

} // namespace

TileFetcher::TileFetcher(TileFetchOptions options, std::shared_ptr<TileDiskCache> cache, Deliver deliver)
    : m_options(options), m_cache(std::move(cache)), m_deliver(std::move(deliver))
{
    // curl_global_init has to run before any worker makes a handle, and once for the process
    // however many fetchers there are.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const int workers = std::clamp(m_options.workers, 1, 16);
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

TileFetcher::~TileFetcher()
{
    Stop();
}

void TileFetcher::Stop()
{
    {
        // The flag is set under the lock so that a worker between testing its wait condition and
        // going to sleep cannot miss the wake-up.
        std::lock_guard<std::mutex> g(m_lock);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // Joined outside the lock, because the workers need m_lock to finish. A second call finds no
    // threads left and does nothing.
    for (std::thread& t : m_workers)
        if (t.joinable())
            t.join();
    m_workers.clear();
}

void TileFetcher::Want(uint64_t owner, const std::vector<std::string>& urls)
{
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_stopping)
            return;
        // The owner's old jobs go before the queued addresses are collected, otherwise its own
        // earlier requests would keep the same addresses out of the new list.
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [owner](const Job& j) { return j.owner == owner; }),
                      m_queue.end());
        std::unordered_set<std::string> queued;
        for (const Job& j : m_queue)
            queued.insert(j.url);
        std::vector<Job> fresh;
        for (const std::string& url : urls) {
            if (url.empty() || queued.count(url) || m_inFlight.count(url))
                continue;
            if (const auto rest = m_resting.find(url); rest != m_resting.end()) {
                if (rest->second > now)
                    continue;
                // The rest has run out, so the entry is dropped and the address may be queued
                // again.
                m_resting.erase(rest);
            }
            // Also filters an address that occurs twice in the same list.
            queued.insert(url);
            fresh.push_back(Job{url, owner});
        }
        // The first wanted ends up at the front.
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
            m_queue.push_front(std::move(*it));
        // The jobs at the back, the oldest requests, are dropped first: with a limit of 256, 250
        // old jobs and 20 new ones lose the last 14.
        while (m_queue.size() > m_options.queueLimit)
            m_queue.pop_back();
    }
    m_wake.notify_all();
}

void TileFetcher::Forget(uint64_t owner)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [owner](const Job& j) { return j.owner == owner; }),
                  m_queue.end());
}

void TileFetcher::ClearFailures()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_resting.clear();
}

bool TileFetcher::Resting(const std::string& url) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto rest = m_resting.find(url);
    return rest != m_resting.end() && rest->second > std::chrono::steady_clock::now();
}

size_t TileFetcher::Queued() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_queue.size();
}

// Pop moves a job from the queue to m_inFlight under one lock, so no tile is missed in between.
// Work clears the in-flight mark before it delivers, so this can be true while a result is still
// being handed over.
bool TileFetcher::Idle() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_queue.empty() && m_inFlight.empty();
}

TileFetcher::Counters TileFetcher::Totals() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_counters;
}

// Blocks until there is a job or the fetcher stops; false tells the worker to end.
bool TileFetcher::Pop(Job& job)
{
    std::unique_lock<std::mutex> g(m_lock);
    m_wake.wait(g, [this] { return m_stopping || !m_queue.empty(); });
    if (m_stopping)
        return false;
    job = std::move(m_queue.front());
    m_queue.pop_front();
    m_inFlight.insert(job.url);
    return true;
}

void TileFetcher::Work()
{
    std::unique_ptr<CURL, TileCurlFree> curl(curl_easy_init());
    Job job;
    while (Pop(job)) {
        TileResult result = Serve(job.url, curl.get());
        {
            // The in-flight mark and the rest change under one lock, so Want cannot queue a failed
            // address between the two.
            std::lock_guard<std::mutex> g(m_lock);
            m_inFlight.erase(job.url);
            if (result.failure != TileFailure::None) {
                ++m_counters.failed;
                m_resting[job.url] = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.retryMs);
            } else if (result.fromCache) {
                ++m_counters.fromCache;
            } else {
                ++m_counters.fromServer;
            }
        }
        // Once stopping, a finished result is counted but no longer delivered.
        if (m_stopping)
            break;
        if (m_deliver)
            m_deliver(std::move(result));
        // A worker with nothing more to do closes its connection: a server
        // closes an idle one after a while, and a kept one would then linger
        // half-closed until the next tile.
        if (Queued() == 0)
            curl.reset(curl_easy_init());
    }
}

TileResult TileFetcher::Serve(const std::string& url, void* handle)
{
    TileResult result;
    result.url = url;
    if (m_cache) {
        if (std::optional<std::string> kept = m_cache->Read(url)) {
            if (DecodeToRgb(*kept, result.rgb)) {
                result.fromCache = true;
                return result;
            }
            m_cache->Remove(url); // kept, but does not decode: fetched again
        }
    }
    CURL* h = static_cast<CURL*>(handle);
    if (!h) {
        result.failure = TileFailure::Network;
        return result;
    }
    // Clears the options of the last tile but keeps the open connection for reuse.
    curl_easy_reset(h);
    TileBodySink sink;
    sink.stopping = &m_stopping;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed, so a 3xx answer ends as a Status failure.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for time-outs, which does not work with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(m_options.timeoutMs, 5000)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.timeoutMs));
    // Refuses early when the server announces the length; TileAppendBody covers answers that do
    // not.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxTileBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TileAppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Curl calls the progress function only when this is 0.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TileTransferProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "tarvenor-map/1");
    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    // Tested first, because a transfer stopped by the sink also returns an error code and would
    // otherwise count as Network.
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = TileFailure::TooLarge;
    } else if (code != CURLE_OK) {
        result.failure = TileFailure::Network;
    } else if (result.status != 200) {
        result.failure = TileFailure::Status;
    } else if (!DecodeToRgb(sink.body, result.rgb)) {
        result.failure = TileFailure::NotPicture;
    } else if (m_cache) {
        // Reached only after the body decoded. The tile is delivered even when it cannot be
        // written to the cache.
        m_cache->Write(url, sink.body);
    }
    if (result.failure != TileFailure::None)
        result.rgb.clear();
    return result;
}

} // namespace mapview
