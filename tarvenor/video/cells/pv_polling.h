#pragma once
// The player of a polling cell: shows the channels of a channel group one
// after the other, each for the polling time (setting 21), on a worker of
// its own that skips offline vehicles. The worker reaches the cell only by
// posts; the channel list is shared with the user-interface thread under
// the list lock, pause and skip are flags the worker reads every 50 ms.
#include "base/mutex_lock.h"
#include "base/thread_base.h"
#include "tarvenor/video/cells/pv_play.h"
#include "tarvenor/video/channel_groups/mgr_channel_group.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CPVPolling : public CPVPlay {
public:
    // The worker's waits: a tick, the wait while no pair can be shown, the
    // pause between two pairs.
    static constexpr int kTickMs = 50;
    static constexpr int kNoPairWaitMs = 200;
    static constexpr int kBetweenPairsMs = 500;

    CPVPolling();
    ~CPVPolling() override;

    int Stop() override { return StopPolling(); }
    int GetChannel(int* vehicleId, int* channel) override;
    int CaptureBMP(const char* path) override;

    // Takes the group's channels and starts polling: 0 for an unknown or empty group.
    int LoadGroup(const std::wstring& name);
    // 0 while running or without a group name.
    int Start();
    // Stops the worker (waiting for it) and closes the pair; 0 when not running.
    int StopPolling();
    bool HasGroup();
    std::wstring GetGroupName();

    void SetPaused(bool paused) { m_paused = paused ? 1 : 0; }
    bool IsPaused() const { return m_paused.load() != 0; }
    bool IsRunning() const { return m_running.load() != 0; }
    // Leave the pair now shown.
    void SkipPair() { m_skip = 1; }
    // The index of the pair now shown (-1 before the first choice).
    int GetCurrentIndex() const { return m_current.load(); }
    // Ticks the worker has counted so far (a test waits for the worker by them).
    int GetWorkerRounds() const { return m_rounds.load(); }

    // The next pair after index from whose vehicle is online, -1 for none.
    static int NextOnlinePair(const std::vector<ChannelPair>& channels, int from);

private:
    static uint32_t WorkerMain(void* self);
    void RunWorker();
    // Shows the pair until its time is up, a skip or a stop.
    void ShowPair(const ChannelPair& pair, const std::wstring& group);
    void PostTitleOnce(int vehicleId, int channel, const std::wstring& text);

    CMutexLock m_listLock;
    std::vector<ChannelPair> m_channels;
    std::wstring m_groupName;
    std::atomic<int> m_currentVehicle{0};
    std::atomic<int> m_currentChannel{0};
    CThreadBase m_worker;
    std::atomic<int> m_running{0};
    std::atomic<int> m_current{-1};
    std::atomic<int> m_skip{0};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_rounds{0};
    int m_noticeShown = 0;
    std::wstring m_lastTitle; // worker only: titles are posted when they change
};
