#pragma once
// One open geocoder: a queue of requests, a worker thread that resolves them
// through the backend and answers through the callback, and the caches the
// immediate lookups read.
#include "components/libmapview/geocoder_backend.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace mapview {

class Geocoder : public std::enable_shared_from_this<Geocoder> {
public:
    // Answered requests remembered for the immediate lookups (oldest dropped).
    static constexpr size_t kAnswerCacheLimit = 4096;
    // Resolved track points kept until ClearTrackPoints (further ones are not kept).
    static constexpr size_t kTrackCacheLimit = 1000000;

    Geocoder(std::unique_ptr<IGeocoderBackend> backend, size_t capacity);
    ~Geocoder();
    Geocoder(const Geocoder&) = delete;
    Geocoder& operator=(const Geocoder&) = delete;

    // Starts the worker; false when no thread could be made.
    bool Start();

    void SetCallback(void* user, MAP_GeocoderCB callback);

    // 0 when queued; non-zero when full or closed.
    int Submit(double lng, double lat, std::wstring lngText, std::wstring latText, int32_t key, bool track);

    // Track points first, then answered requests; false when unknown.
    bool Lookup(const std::wstring& lngText, const std::wstring& latText, std::wstring* address,
                std::wstring* city);

    void ClearTrackPoints();

    // Drops the queue; once it returns no answer is delivered any more. On
    // the worker thread itself (from the callback) it does not wait.
    void Close();

private:
    struct Request {
        double lng = 0;
        double lat = 0;
        std::wstring lngText, latText;
        int32_t key = 0;
        bool track = false;
    };
    struct Place {
        std::wstring address, city;
    };
    using TextKey = std::pair<std::wstring, std::wstring>;

    static void Run(std::shared_ptr<Geocoder> self);
    void Loop();
    void Remember(const Request& r, const GeoAnswer& a); // under m_lock

    std::unique_ptr<IGeocoderBackend> m_backend;
    const size_t m_capacity;

    std::mutex m_lock;
    std::condition_variable m_wake;      // requests or closing
    std::condition_variable m_delivered; // a delivery finished
    std::deque<Request> m_queue;
    bool m_closing = false;
    bool m_resolving = false;
    bool m_delivering = false;
    void* m_user = nullptr;
    MAP_GeocoderCB m_callback = nullptr;
    std::map<TextKey, Place> m_trackPoints;
    std::map<TextKey, Place> m_answers;
    std::deque<TextKey> m_answerOrder;

    std::thread m_thread;
    std::thread::id m_workerId;
};

} // namespace mapview
