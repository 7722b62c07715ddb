/*
 * Fetches one picture from a vehicle's device through a media session and keeps it in a temporary
 * file. Start resolves the device and opens the session, whose callbacks then deliver pieces and
 * messages: pieces are written at their offsets, and the finishing message turns the file into the
 * final picture. The file is shared between the callbacks and the callers, so it is touched under
 * m_fileLock. Stop deletes the file, so the picture must be used before Stop, a new Start or
 * destruction.
 */
#include "tarvenor/shell/tasks/task_snapshot.h"

#include "base/log_writer.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libmedialink/medialink.h"
#include "libmedialink/session/media_messages.h"
#include "tarvenor/shell/export/media_helpers.h"

namespace {

constexpr wchar_t kTempPrefix[] = L"tarvenorbmp";

} // namespace

CTaskSnapshot::~CTaskSnapshot() { Stop(); }

std::wstring CTaskSnapshot::GetPicturePath()
{
    CAutoLock guard(&m_fileLock);
    return m_picture.Path();
}

void CTaskSnapshot::Start()
{
    Stop();
    m_done = false;
    m_failed = false;
    // Vehicle, then the device that carries the channel, then its number: a miss at one step
    // leaves the next at 0 or null, and the check below fails the shot.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_job.vehicleId);
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_CHN, m_job.channel) : 0;
    const char* number = device ? COMMONDEV_GetDevIDNOForChar(device) : nullptr;
    MEDIALINK_HANDLE session = nullptr;
    if (number == nullptr || MEDIALINK_SNOpenSnapshot(&session, number, m_job.channel) != 0 || session == nullptr) {
        SetResult(true, true);
        return;
    }
    m_session = session;
    MEDIALINK_SNSetSnapDataCB(session, this, &CTaskSnapshot::PieceThunk);
    MEDIALINK_SNSetSnapMsgCB(session, this, &CTaskSnapshot::MessageThunk);
    if (MEDIALINK_SNStartSnapshot(session) != 0)
        SetResult(true, true);
}

void CTaskSnapshot::Stop()
{
    // m_fileLock must not be held here: a running callback may be waiting for it in OnPiece, and
    // clearing the callbacks waits for that callback.
    if (m_session) {
        // Clearing the callbacks waits for one that runs; nothing calls in afterwards.
        MEDIALINK_SNSetSnapDataCB(m_session, nullptr, nullptr);
        MEDIALINK_SNSetSnapMsgCB(m_session, nullptr, nullptr);
        MEDIALINK_SNStopSnapshot(m_session);
        MEDIALINK_SNCloseSnapshot(m_session);
        m_session = nullptr;
    }
    // The file goes last, when no callback can write to it any more.
    CAutoLock guard(&m_fileLock);
    m_picture.Remove();
}

void CTaskSnapshot::PieceThunk(const char* data, int length, uint32_t offset, void* user)
{
    // Negative lengths are dropped before the cast, which would turn -1 into 4294967295.
    if (user && length >= 0)
        static_cast<CTaskSnapshot*>(user)->OnPiece(reinterpret_cast<const uint8_t*>(data),
                                                   static_cast<uint32_t>(length), offset);
}

void CTaskSnapshot::MessageThunk(int message, void* user)
{
    if (user)
        static_cast<CTaskSnapshot*>(user)->OnMessage(message);
}

void CTaskSnapshot::OnPiece(const uint8_t* data, uint32_t length, uint32_t offset)
{
    // Pieces that arrive after the result is set are ignored, so they cannot change a finished
    // picture.
    if (IsDone())
        return;
    bool written = false;
    {
        CAutoLock guard(&m_fileLock);
        written = m_picture.Put(data, length, offset, kTempPrefix);
    }
    if (!written) {
        // A piece past the picture limit (or a failed write) fails the shot.
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CTaskSnapshot piece at %u of %u refused", offset, length);
        SetResult(true, true);
    }
}

void CTaskSnapshot::OnMessage(int message)
{
    if (IsDone())
        return;
    switch (message) {
    case MEDIALINK_MSG_RUNNING:
    case MEDIALINK_MSG_CONN_ACCEPTED:
    // These three messages leave the shot running; any message not listed here fails it.
    case -7:
        return;
    case MEDIALINK_MSG_FINISHED:
        FinishPicture();
        return;
    default:
        SetResult(true, true);
        return;
    }
}

void CTaskSnapshot::FinishPicture()
{
    bool ok = false;
    {
        CAutoLock guard(&m_fileLock);
        if (m_picture.File() != nullptr) {
            // Pushes buffered pieces out to the file before the converter works on it.
            std::fflush(m_picture.File());
            std::wstring jpeg;
            // Any result but 1 means no JPEG was made; the received file then stays as the picture
            // and is just closed, and the shot still succeeds.
            if (IFrameToImageFile(m_picture.File(), jpeg) == 1)
                m_picture.Replace(jpeg);
            else
                m_picture.Close();
            ok = true;
        }
    }
    // A shot that ended without any data has no picture.
    SetResult(!ok, true);
}
