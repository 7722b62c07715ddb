#pragma once
// One track query of a vehicle over the server link library (SVRLINK_VT*).
// The library runs the query on its own thread and calls back there: the
// records go to the sink, the messages (kind, code) are posted unchanged to
// the owner window as UM_TRACK_QUERY_MSG.
#include "controls/window/target_registry.h"
#include "platform/win_types.h"
#include "tarvenor/track/query/track_dev_counts.h"
#include "tarvenor/track/query/track_query_sink.h"
#include "tarvenor/track/query/track_record_views.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// To the owner window: wParam the kind, lParam the code.
constexpr uint32_t UM_TRACK_QUERY_MSG = 0x1626;
constexpr int kTrackQueryFailed = 1;     // code: the server's result, or kTrackQueryLost
constexpr int kTrackQueryFinished = 3;   // code 0
constexpr int kTrackQueryLost = 110;     // connection lost or silent for 60 s

class CTrackSearch {
public:
    CTrackSearch() = default;
    virtual ~CTrackSearch();
    CTrackSearch(const CTrackSearch&) = delete;
    CTrackSearch& operator=(const CTrackSearch&) = delete;

    // The record receiver and the window the messages go to; once, before
    // the first start. The sink is called on the query thread until Stop or
    // Close returns: its owner stops the query before it goes away.
    void SetUser(ITrackQuerySink* sink, wnd::TargetId owner);
    // key: the vehicle's identifier; distance in metres (0 none); parking in
    // seconds.
    void SetParams(const std::wstring& key, const SYSTEMTIME& begin, const SYSTEMTIME& end, int distance,
                   int parkingSeconds, int firstParam = 1);
    // Opens the library query when not yet open and starts it. 1.
    int Start();
    // Stops a running query; returns after the query thread has ended. 1.
    int Stop();
    // Releases the library query (stopping it first).
    void Close();
    int IsRunning() const { return m_running.load() ? 1 : 0; }

    // The key as sent: UTF-8 (at most 259 bytes) to a generation-7 server,
    // else the legacy code page.
    static std::string KeyBytes(const std::wstring& key, bool generation7);

private:
    static void OnMessage(int kind, int code, void* user);
    static void OnData(const void* record, void* user);
    static void OnCount(const void* record, void* user);
    static void OnDevCount(const void* record, void* user);

    void* m_handle = nullptr;
    std::atomic<bool> m_running{false};
    ITrackQuerySink* m_sink = nullptr;
    std::atomic<wnd::TargetId> m_owner{0};
    std::wstring m_key;
    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};
    int m_firstParam = 1;
    int m_distance = 0;
    int m_parkingSeconds = 0;
};
