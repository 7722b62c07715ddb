#pragma once
// A timed-snapshot job: one device channel of the manager that takes pictures
// at set times, in bursts, each through a snapshot session of its own, and
// hands every finished picture to the delivery list. Jobs come from a pool
// and are reused.
#include "base/mutex_lock.h"
#include "libmedialink/medialink.h"
#include "libmedialink/snap/io_snapshot.h"
#include "libmedialink/snap/snap_picture.h"

#include <cstdint>
#include <memory>

class CSnapDeliveryList;

// What a download job is about: a device channel and the session serving it.
class CDownObject {
public:
    static constexpr size_t kDevIdMax = 39;

    CDownObject() = default;
    virtual ~CDownObject();
    CDownObject(const CDownObject&) = delete;
    CDownObject& operator=(const CDownObject&) = delete;

    const char* DevId() const { return m_devId; }
    int Channel() const { return m_channel; }
    bool HasSession() const { return m_session != nullptr; }

protected:
    void SetDevice(const char* devId, int channel);
    // Clears the session's callbacks (waiting for one that runs), stops and
    // deletes it; afterwards nothing of it calls into the job.
    void CloseSession();

    char m_devId[40] = {};
    int m_channel = 0;
    std::unique_ptr<CIOSnapshot> m_session;
};

class CDownSnapshot : public CDownObject {
public:
    CDownSnapshot() = default;
    ~CDownSnapshot() override;

    // Taken from the pool for a device channel; pictures go to delivery.
    void Assign(const char* devId, int channel, CSnapDeliveryList* delivery);
    // Going back to the pool: the session closes now, so a job the pool
    // deletes later leaves nothing that calls into it.
    void Release();
    // Interval (s), burst spacing (s), burst count; the schedule starts over
    // and the first shot of a burst is due at once.
    void SetTiming(int interval, int spacing, int count);

    // The due test: a busy job is never due; a due job renews its ticks.
    bool TakeDue();
    // One step of the sweep: when due, the previous session closes and a new
    // shot starts.
    void Step();
    // A new shot without its session: a fresh buffer, busy.
    void BeginShot();

    // From the session, on socket-pool and work-pool threads.
    void OnPiece(const uint8_t* data, uint32_t length, uint32_t offset);
    void OnMessage(int message);

    bool IsBusy();
    int ShotsInBurst();
    uint32_t BufferSize();

private:
    static void MessageThunk(int message, void* user);
    static void PieceThunk(const char* data, int length, uint32_t offset, void* user);
    // Ends the shot: delivered when asked and the picture is sound.
    void Finish(bool deliver);

    CMutexLock m_lock;
    CSnapDeliveryList* m_delivery = nullptr;
    bool m_busy = false;
    bool m_failed = false;        // a piece was refused: the shot is not delivered
    CSnapPicture m_picture;
    bool m_firstShotDue = false;  // the schedule has not shot yet
    uint32_t m_intervalStartTick = 0;
    uint32_t m_lastShotTick = 0;
    int m_interval = 0;           // s
    int m_spacing = 0;            // s
    int m_count = 0;
    int m_shotsInBurst = 0;
};
