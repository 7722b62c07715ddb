// The timed-snapshot job.
#include "libmedialink/snap/down_snapshot.h"

#include "base/log_writer.h"
#include "base/tick.h"
#include "libmedialink/session/media_messages.h"
#include "libmedialink/snap/io_snapshot.h"
#include "libmedialink/snap/snap_delivery.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A message no session of this library reports; ignored like 0 and -5.
constexpr int kSnapJobIgnoredMessage = -7;

// Negative seconds count as 0, and the 64-bit product is capped: 5000000 s would be 5000000000 ms
// and becomes 4294967295.
uint32_t SnapSecondsToMs(int seconds)
{
    const int64_t ms = static_cast<int64_t>(std::max(seconds, 0)) * 1000;
    return static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX));
}

} // namespace

CDownObject::~CDownObject() { CloseSession(); }

void CDownObject::SetDevice(const char* devId, int channel)
{
    std::memset(m_devId, 0, sizeof(m_devId));
    if (devId != nullptr)
        std::memcpy(m_devId, devId, strnlen(devId, kDevIdMax));
    m_channel = channel;
}

void CDownObject::CloseSession()
{
    if (m_session == nullptr)
        return;
    m_session->SetMsgCallBack(nullptr, nullptr);
    m_session->SetSnapDataCB(nullptr, nullptr);
    m_session->StopSnapshot();
    m_session.reset();
}

// Closed here as well as in the base, because the callbacks use this class's lock and picture,
// which are gone when the base destructor runs.
CDownSnapshot::~CDownSnapshot() { CloseSession(); }

// The old session closes before the device changes, because its callbacks read m_devId and
// m_channel, which SetDevice writes without the lock.
void CDownSnapshot::Assign(const char* devId, int channel, CSnapDeliveryList* delivery)
{
    CloseSession();
    SetDevice(devId, channel);
    CAutoLock guard(&m_lock);
    m_delivery = delivery;
}

void CDownSnapshot::Release()
{
    CloseSession();
    CAutoLock guard(&m_lock);
    m_busy = false;
    m_picture.Free();
    m_delivery = nullptr;
}

// A shot in progress is dropped: with m_busy off, its later pieces and messages are ignored, and
// its session closes when the next shot starts.
void CDownSnapshot::SetTiming(int interval, int spacing, int count)
{
    CAutoLock guard(&m_lock);
    m_busy = false;
    m_picture.Free();
    m_failed = false;
    m_lastShotTick = 0;
    m_firstShotDue = true;
    m_shotsInBurst = 0;
    m_intervalStartTick = platform::GetTickCount();
    m_interval = interval;
    m_spacing = spacing;
    m_count = count;
}

// With interval 60, spacing 5 and count 3, quick shots fall due at about 0, 5 and 10 s, then at
// 60, 65 and 70 s. Finish advances m_shotsInBurst, so a shot still running holds back the next
// one.
bool CDownSnapshot::TakeDue()
{
    CAutoLock guard(&m_lock);
    if (m_busy)
        return false;
    if (m_shotsInBurst < m_count) {
        // The first shot does not wait for a spacing since tick 0.
        if (!m_firstShotDue && !IsTimeElapsed(m_lastShotTick, SnapSecondsToMs(m_spacing)))
            return false;
        m_firstShotDue = false;
        m_lastShotTick = platform::GetTickCount();
        return true;
    }
    // The interval runs from the start of the last burst, not from its last shot. With a count of
    // 0 every shot comes through here, the first after one full interval.
    if (!IsTimeElapsed(m_intervalStartTick, SnapSecondsToMs(m_interval)))
        return false;
    m_firstShotDue = false;
    m_shotsInBurst = 0;
    m_intervalStartTick = m_lastShotTick = platform::GetTickCount();
    return true;
}

void CDownSnapshot::BeginShot()
{
    CAutoLock guard(&m_lock);
    m_picture.Begin();
    // Without a buffer the shot counts as failed from the start, so its pieces are dropped and
    // nothing is delivered.
    m_failed = !m_picture.HasBuffer();
    m_busy = true;
}

void CDownSnapshot::Step()
{
    if (!TakeDue())
        return;
    // Not under the job's lock: closing waits for the session's callbacks,
    // which take it.
    CloseSession();
    // The job must be busy before the session starts, because callbacks can arrive during
    // StartSnapshot and are ignored while it is idle.
    BeginShot();
    auto session = std::unique_ptr<CIOSnapshot>(new (std::nothrow) CIOSnapshot());
    if (session == nullptr) {
        Finish(false);
        return;
    }
    session->SetDevInfo(m_devId, m_channel, 0, 0);
    session->SetMsgCallBack(this, &CDownSnapshot::MessageThunk);
    session->SetSnapDataCB(this, &CDownSnapshot::PieceThunk);
    m_session = std::move(session);
    // A session that does not start still uses up one shot of the burst, so the next try waits for
    // the schedule.
    if (m_session->StartSnapshot() != 0) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CDownSnapshot::Step %s,%d not started", m_devId, m_channel);
        Finish(false);
    }
}

void CDownSnapshot::MessageThunk(int message, void* user) { static_cast<CDownSnapshot*>(user)->OnMessage(message); }

void CDownSnapshot::PieceThunk(const char* data, int length, uint32_t offset, void* user)
{
    if (length >= 0)
        static_cast<CDownSnapshot*>(user)->OnPiece(reinterpret_cast<const uint8_t*>(data),
                                                   static_cast<uint32_t>(length), offset);
}

void CDownSnapshot::OnPiece(const uint8_t* data, uint32_t length, uint32_t offset)
{
    CAutoLock guard(&m_lock);
    if (!m_busy || m_failed)
        return;
    if (!m_picture.Put(offset, data, length)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CDownSnapshot::OnPiece %s,%d piece at %u of %u refused",
                          m_devId, m_channel, offset, length);
        // One refused piece spoils the whole picture, but the job stays busy until a message ends
        // the shot.
        m_failed = true;
    }
}

// Only the finished message delivers the picture. Messages not listed here, such as a lost
// connection or a refused request, end the shot without delivery.
void CDownSnapshot::OnMessage(int message)
{
    switch (message) {
    case MEDIALINK_MSG_RUNNING:
    case MEDIALINK_MSG_CONN_ACCEPTED:
    case kSnapJobIgnoredMessage:
        return;
    case MEDIALINK_MSG_FINISHED:
        Finish(true);
        return;
    default:
        Finish(false);
        return;
    }
}

// Several messages can try to end one shot; the first clears m_busy and the rest return early. A
// failed shot also advances the burst count.
void CDownSnapshot::Finish(bool deliver)
{
    CAutoLock guard(&m_lock);
    if (!m_busy)
        return; // the shot already ended (or the schedule was set again)
    // A picture that received no bytes is not delivered. The copy is made before Free gives up the
    // buffer.
    if (deliver && !m_failed && m_delivery != nullptr && m_picture.HasBuffer() && m_picture.Received() > 0)
        m_delivery->Push(m_devId, m_channel, m_picture.Copy());
    m_picture.Free();
    ++m_shotsInBurst;
    m_busy = false;
}

bool CDownSnapshot::IsBusy()
{
    CAutoLock guard(&m_lock);
    return m_busy;
}

int CDownSnapshot::ShotsInBurst()
{
    CAutoLock guard(&m_lock);
    return m_shotsInBurst;
}

uint32_t CDownSnapshot::BufferSize()
{
    CAutoLock guard(&m_lock);
    return m_picture.Size();
}
