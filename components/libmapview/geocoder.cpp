/*
 * Runs reverse geocoding on one worker thread and keeps found places for immediate lookups. Submit
 * queues a request, Loop resolves it, Remember files the result, and the callback gets the answer
 * unless the request is a track point. m_lock guards the queue, caches, callback and state flags,
 * but is released around the backend and the callback. Start must succeed before requests are
 * served, and Close ends the worker.
 */
#include "components/libmapview/geocoder.h"

namespace mapview {

Geocoder::Geocoder(std::unique_ptr<IGeocoderBackend> backend, size_t capacity)
    : m_backend(std::move(backend)), m_capacity(capacity)
{
}

Geocoder::~Geocoder()
{
    // Only the last owner gets here: the worker has finished or never ran.
    if (m_thread.joinable())
        m_thread.detach();
}

bool Geocoder::Start()
{
    try {
        // The worker's first act is to take this lock, so it cannot reach a callback before
        // m_workerId is stored; Close relies on that id. shared_from_this needs the object to be
        // owned by a shared_ptr already.
        std::lock_guard<std::mutex> g(m_lock);
        m_thread = std::thread(&Geocoder::Run, shared_from_this());
        m_workerId = m_thread.get_id();
        return true;
    } catch (...) {
        return false;
    }
}

void Geocoder::Run(std::shared_ptr<Geocoder> self)
{
    // The worker keeps its geocoder alive until it leaves, even after Close.
    self->Loop();
}

void Geocoder::SetCallback(void* user, MAP_GeocoderCB callback)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_user = user;
    m_callback = callback;
}

int Geocoder::Submit(double lng, double lat, std::wstring lngText, std::wstring latText, int32_t key, bool track)
{
    std::lock_guard<std::mutex> g(m_lock);
    // The request being resolved has left the queue, so capacity 1 allows one in progress and one
    // waiting.
    if (m_closing || m_queue.size() >= m_capacity)
        return 1;
    m_queue.push_back(Request{lng, lat, std::move(lngText), std::move(latText), key, track});
    m_wake.notify_one();
    return 0;
}

bool Geocoder::Lookup(const std::wstring& lngText, const std::wstring& latText, std::wstring* address,
                      std::wstring* city)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Keys are the exact texts: "113.9" and "113.90" are different places here.
    const TextKey key(lngText, latText);
    auto it = m_trackPoints.find(key);
    if (it == m_trackPoints.end()) {
        it = m_answers.find(key);
        if (it == m_answers.end())
            return false;
    }
    if (address)
        *address = it->second.address;
    if (city)
        *city = it->second.city;
    return true;
}

void Geocoder::ClearTrackPoints()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_trackPoints.clear();
}

void Geocoder::Remember(const Request& r, const GeoAnswer& a)
{
    if (!a.found)
        return; // only found places are answered at once
    TextKey key(r.lngText, r.latText);
    if (r.track) {
        // At the limit new points are skipped, but a known one is still updated.
        if (m_trackPoints.size() < kTrackCacheLimit || m_trackPoints.count(key))
            m_trackPoints[std::move(key)] = Place{a.address, a.city};
        return;
    }
    // A repeated key gets the new place but keeps its old turn in m_answerOrder, so the order list
    // holds each key once and matches the map.
    auto [it, added] = m_answers.insert_or_assign(key, Place{a.address, a.city});
    if (!added)
        return;
    m_answerOrder.push_back(std::move(key));
    while (m_answerOrder.size() > kAnswerCacheLimit) {
        m_answers.erase(m_answerOrder.front());
        m_answerOrder.pop_front();
    }
}

void Geocoder::Loop()
{
    std::unique_lock<std::mutex> lk(m_lock);
    while (true) {
        m_wake.wait(lk, [this] { return m_closing || !m_queue.empty(); });
        if (m_closing)
            return;
        Request r = std::move(m_queue.front());
        m_queue.pop_front();
        // Set before unlocking, so Close can tell a worker inside the backend from an idle one.
        m_resolving = true;
        lk.unlock();
        GeoAnswer answer;
        try {
            answer = m_backend->Resolve(r.lng, r.lat);
        } catch (...) {
            // An exception leaving the thread would end the process; it counts as not found, and
            // the caller still gets its answer.
            answer = GeoAnswer{};
        }
        lk.lock();
        m_resolving = false;
        if (m_closing)
            return; // a late answer: dropped
        Remember(r, answer);
        if (r.track || !m_callback)
            continue;
        // Copied as a pair under the lock, then called without it, so the callback may itself call
        // Submit, Lookup or Close without deadlock.
        const MAP_GeocoderCB callback = m_callback;
        void* const user = m_user;
        m_delivering = true;
        lk.unlock();
        // Not found: result 0 with empty texts.
        const std::wstring none;
        callback(answer.found ? 1 : 0, answer.found ? answer.address.c_str() : none.c_str(),
                 answer.found ? answer.city.c_str() : none.c_str(), r.key, 0, user);
        lk.lock();
        m_delivering = false;
        m_delivered.notify_all();
    }
}

void Geocoder::Close()
{
    std::unique_lock<std::mutex> lk(m_lock);
    if (m_closing)
        return;
    m_closing = true;
    m_queue.clear();
    m_wake.notify_all();
    // Waiting here would never end, because m_delivering is cleared only after the callback
    // returns, and a thread cannot join itself.
    if (std::this_thread::get_id() == m_workerId) {
        // From the callback: the delivery in progress is the caller's own.
        lk.unlock();
        m_thread.detach();
        return;
    }
    m_delivered.wait(lk, [this] { return !m_delivering; });
    // With m_closing set, the worker cannot start another request, so this reading stays valid
    // after unlocking.
    const bool idle = !m_resolving;
    lk.unlock();
    // An idle worker leaves at once; one inside the backend is left to
    // finish on its own and drop its answer.
    if (idle)
        m_thread.join();
    else
        m_thread.detach();
}

} // namespace mapview
