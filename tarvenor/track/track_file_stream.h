#pragma once
// A track file written while its query brings the points: the query thread
// appends each point as it is held, a writer thread puts the points into a
// temporary file beside the track file, and Finish gives the file its head
// and its name. The end of a long query then waits for the tail and the
// flush only, not for the whole track.
#include "base/track_records.h"
#include "platform/ini/atomic_file.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTrackFileStream {
public:
    CTrackFileStream() = default;
    ~CTrackFileStream() { Cancel(); }
    CTrackFileStream(const CTrackFileStream&) = delete;
    CTrackFileStream& operator=(const CTrackFileStream&) = delete;

    // Starts the temporary file of path with room for the head (an earlier
    // file is dropped); false when it cannot be made.
    bool Begin(const std::string& path);
    bool IsOpen() const;
    // The path given to Begin, while open.
    std::string Path() const;
    // The next point, as held; ignored while no file is open. Any thread.
    // The writer reads the point where it lies, later: it stays as it is
    // until Finish or Cancel returns (a held point of the track does).
    void Append(const _VehicleTrack_S& point);
    // Waits until every appended point is written, writes head at the start,
    // flushes the file and renames it to its path. False, leaving no
    // temporary file behind, when a step failed or no file was open.
    bool Finish(const _tagTrackFileHead& head);
    // Drops the temporary file.
    void Cancel();

private:
    using Batch = std::vector<const _VehicleTrack_S*>;

    void WriteBatches();
    // Stops the writer after it wrote what it holds; true when a file was open.
    bool StopWriter();

    mutable std::mutex m_lock;
    std::condition_variable m_ready;
    bool m_open = false;
    std::atomic<bool> m_accepting{false}; // m_open, read without the lock by Append
    bool m_closing = false;
    std::string m_path;
    Batch m_current;                   // the batch being filled
    std::vector<Batch> m_full;         // batches for the writer, in order
    std::vector<Batch> m_spare;        // written batches, kept for reuse
    std::thread m_writer;
    std::string m_bytes;                    // the writer thread's: a batch as file bytes
    platform::ini::AtomicFileWriter m_file; // the writer thread's while it runs
};
