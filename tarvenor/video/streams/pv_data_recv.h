#pragma once
// One shared live stream: the media library's live-video session of one
// vehicle channel and stream type, opened without a window for its first
// consumer and closed when the last one leaves. Every frame but the stream
// head goes to each consumer in attach order on the library's thread; the
// head is kept (the only copy the stream makes) for consumers to start from.
//
// Locks, in this order only: the table lock (CVideoDataRecv), the consumer
// lock, a consumer's own lock, the head lock. The consumer lock is held while
// consumers run, never while the media session opens or closes.
#include "base/mutex_lock.h"
#include "libmedialink/medialink.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPVDataProc;

class CPVDataRecv {
public:
    // The last message code while none came since the session was (re)opened.
    static constexpr int kNoMessage = 0xFFFF;

    CPVDataRecv() = default;
    // Forgets the consumers without telling them, closes the media session
    // and frees the head.
    virtual ~CPVDataRecv();
    CPVDataRecv(const CPVDataRecv&) = delete;
    CPVDataRecv& operator=(const CPVDataRecv&) = delete;

    // Opens the live-video session of the vehicle's channel with the
    // callbacks set and starts it; does nothing when the vehicle, the
    // device of the channel or its permission to open video is missing, or
    // a session is open already. Media results are not tested: a failed
    // open leaves no handle, and the library refuses every call on none.
    void Open(int vehicleId, int channel, int streamType);
    // Forgets the last message; clears both callbacks (no callback runs
    // after this), then stops and deletes the media session. The head stays.
    void Close();

    // Opens the media session for the first consumer, appends the consumer
    // and, when a message came already, gives it that message at once.
    void AddConsumer(CPVDataProc* consumer, int vehicleId, int channel, int streamType);
    // Removes the first entry of the consumer (none: nothing); once it
    // returns no further call into that consumer begins. The last one closes.
    void RemoveConsumer(CPVDataProc* consumer);
    size_t GetConsumerCount();

    // Asks the media server for the audio track; 1 for no session.
    int OpenSound();
    // The session's rate in KB/s; 1 (rate untouched) for no session.
    int GetFlowRate(int* rate);

    // The two callbacks of the media session (session as user value).
    void OnStreamMessage(int code);
    void OnStreamData(const unsigned char* data, int length, uint32_t frameType, uint32_t time1, uint32_t time2);
    static void StreamMessageCallback(int code, void* user);
    static void StreamDataCallback(const char* data, int length, uint32_t frameType, uint32_t time1, uint32_t time2,
                                   void* user);

    // Calls use(bytes, length) with the latest head under the head lock;
    // false (no call) while there is none.
    bool UseHead(const std::function<void(const unsigned char*, int)>& use);
    int GetHeadLength();
    size_t GetHeadCapacity();
    int GetLastMessage() const { return m_lastMessage.load(); }
    MEDIALINK_HANDLE GetMediaHandle() const { return m_mediaHandle; }

protected:
    // A head buffer of bytes, or null when it cannot be had.
    virtual std::unique_ptr<unsigned char[]> AllocateHead(size_t bytes);

private:
    void StoreHead(const unsigned char* data, int length);

    // Written and read under the table lock only.
    MEDIALINK_HANDLE m_mediaHandle = nullptr;

    CMutexLock m_consumerLock;
    std::vector<CPVDataProc*> m_consumers; // attach order; not owned

    // Written on the library's message thread, read while a consumer attaches.
    std::atomic<int> m_lastMessage{kNoMessage};

    CMutexLock m_headLock;
    std::unique_ptr<unsigned char[]> m_head;
    size_t m_headCapacity = 0;
    int m_headLength = 0;
};
