// A track file written while its query runs.
#include "tarvenor/track/track_file_stream.h"

#include <utility>

namespace {

// Points go to the writer in batches of this many (about 232 KB of file).
constexpr size_t kBatchPoints = 1024;

} // namespace

bool CTrackFileStream::Begin(const std::string& path)
{
    Cancel();
    if (!m_file.Open(path) || !m_file.Write(std::string(sizeof(_tagTrackFileHead), '\0'))) {
        m_file.Discard();
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_open = true;
    m_path = path;
    m_accepting = true;
    m_closing = false;
    m_current.clear();
    m_current.reserve(kBatchPoints);
    m_writer = std::thread(&CTrackFileStream::WriteBatches, this);
    return true;
}

bool CTrackFileStream::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open;
}

std::string CTrackFileStream::Path() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open ? m_path : std::string();
}

void CTrackFileStream::Append(const _VehicleTrack_S& point)
{
    // Points outside a query (a track read from memory or a file) cost no lock.
    if (!m_accepting.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open || m_closing)
        return;
    // Only where the point lies: the appending thread copies nothing.
    m_current.push_back(&point);
    if (m_current.size() < kBatchPoints)
        return;
    m_full.push_back(std::move(m_current));
    if (!m_spare.empty()) {
        m_current = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        m_current = Batch();
        m_current.reserve(kBatchPoints);
    }
    m_ready.notify_one();
}

void CTrackFileStream::WriteBatches()
{
    std::vector<Batch> batches;
    m_bytes.reserve(kBatchPoints * sizeof(_VehicleTrack_S));
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_ready.wait(guard, [this] { return !m_full.empty() || m_closing; });
        if (m_full.empty())
            return; // closing, and everything written
        batches.swap(m_full);
        guard.unlock();
        for (const Batch& batch : batches) {
            m_bytes.clear();
            for (const _VehicleTrack_S* point : batch)
                m_bytes.append(reinterpret_cast<const char*>(point), sizeof(*point));
            m_file.Write(m_bytes); // a failed write fails the commit
        }
        m_file.StartWriteback();
        guard.lock();
        for (Batch& batch : batches) {
            batch.clear();
            m_spare.push_back(std::move(batch));
        }
        batches.clear();
    }
}

bool CTrackFileStream::StopWriter()
{
    bool wasOpen = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        wasOpen = m_open;
        m_accepting = false;
        if (!m_current.empty()) {
            m_full.push_back(std::move(m_current));
            m_current = Batch();
        }
        m_closing = true;
        m_ready.notify_one();
    }
    if (m_writer.joinable())
        m_writer.join();
    std::lock_guard<std::mutex> guard(m_lock);
    m_open = false;
    m_full.clear();
    return wasOpen;
}

bool CTrackFileStream::Finish(const _tagTrackFileHead& head)
{
    if (!StopWriter())
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(&head), sizeof(head));
    if (!m_file.WriteAt(0, bytes) || !m_file.Commit()) {
        m_file.Discard();
        return false;
    }
    return true;
}

void CTrackFileStream::Cancel()
{
    {
        // Nothing more to write: the writer may stop at once.
        std::lock_guard<std::mutex> guard(m_lock);
        m_current.clear();
        m_full.clear();
    }
    StopWriter();
    m_file.Discard();
}
