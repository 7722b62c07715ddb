#pragma once
// The status channel: asks the login's current server for the running state
// of a device list every five minutes (type 2, command 13) and hands the
// answered records to the status callback.
#include "base/login_records.h"
#include "base/mutex_lock.h"
#include "base/sock.h"
#include "base/status_records.h"
#include "base/thread_base.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// fn(records, online bytes, count, user), on the channel's worker: count
// whole records, then their online bytes (one signed byte per record, right
// after the records), or null when the reply carried none for them.
using VSStatusCB = void (*)(const _GPSVehicleState* first, const int8_t* online, int count, void* user);

class CIVSVehiStatus {
public:
    static constexpr uint32_t kPollEveryMs = 300000;
    static constexpr int kSleepMs = 2000;
    static constexpr int kConnectMs = 10000;
    static constexpr int kTransferMs = 30000;
    static constexpr int kStopStepMs = 100;
    static constexpr uint8_t kType = kNetTypeStatus;
    static constexpr uint16_t kCommand = kStatusCmdPoll;
    static constexpr uint16_t kReplyCommand = kStatusCmdPoll + 1;
    static constexpr size_t kDevIdBytes = 32;

    CIVSVehiStatus();
    virtual ~CIVSVehiStatus();
    CIVSVehiStatus(const CIVSVehiStatus&) = delete;
    CIVSVehiStatus& operator=(const CIVSVehiStatus&) = delete;

    void SetStatusCB(void* user, VSStatusCB fn);
    // Replaces the list with count ids of 32 bytes (count <= 0 empties it).
    int SetStatusDevice(const char* devIds, int count);
    int StartVSChan();
    int StopVSChan();

    // One exchange: 1 when it succeeded, else 0.
    int PollStatus();

private:
    static uint32_t StatusThread(void* self);
    uint32_t StatusProcess();
    // Keeps the worker's socket where StopVSChan can break it.
    bool HoldSocket(SOCKET s);
    void ReleaseSocket();

    CMutexLock m_lock; // device list and callback
    std::vector<std::array<char, kDevIdBytes>> m_devices;
    VSStatusCB m_statusFn = nullptr;
    void* m_statusUser = nullptr;

    CMutexLock m_sockLock;
    SOCKET m_sock = INVALID_SOCKET;
    std::atomic<bool> m_stopping{false};
    uint32_t m_startTick = 0;
    CThreadBase m_thread;
};
