#pragma once
// The in-fence track session: asks the server which of some vehicles passed
// through one area within a time range. The library's callbacks only post to
// the owner window: 0x1630 (kind 1 failed with the code, 3 finished) and
// 0x1631 with a heap copy of each 60-byte passage.
#include "base/fence_records.h"
#include "controls/window/target_registry.h"
#include "platform/win_types.h"

#include <atomic>
#include <cstdint>

// Messages to the owner window.
constexpr uint32_t UM_TRACK_IN_FENCE_MSG = 0x1630;
constexpr uint32_t UM_TRACK_IN_FENCE_DATA = 0x1631;
constexpr int kTrackInFenceFailed = 1;
constexpr int kTrackInFenceFinished = 3;

class CDevTrackInFenceSearch {
public:
    CDevTrackInFenceSearch() = default;
    virtual ~CDevTrackInFenceSearch();
    CDevTrackInFenceSearch(const CDevTrackInFenceSearch&) = delete;
    CDevTrackInFenceSearch& operator=(const CDevTrackInFenceSearch&) = delete;

    void SetOwner(wnd::TargetId owner) { m_owner.store(owner); }

    // Starts the query unless one runs or count is 0. kind 1: a circle of
    // radius extra (metres) centred on the texts' first numbers; kind 0: a
    // polygon. Texts are comma-separated and cut to 255 characters. True
    // when the library took the request; a refused start leaves the session
    // idle (no callback would ever end it).
    bool Start(const int32_t* vehicleIds, int count, const SYSTEMTIME& begin, const SYSTEMTIME& end, int mapType,
               int kind, const char* longitudes, const char* latitudes, int extra);
    // Stops and closes the library session when running.
    void Stop();
    bool IsRunning() const { return m_running; }

    // Library callbacks (library thread): they only post.
    static void OnMessage(int kind, int code, void* user);
    static void OnRecord(const void* record, void* user);

private:
    void CloseHandle();

    bool m_running = false;
    std::atomic<wnd::TargetId> m_owner{0};
    void* m_handle = nullptr;
};
