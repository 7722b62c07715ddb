/*
 * Drives a snapshot session from the owner's thread while library threads deliver its data and
 * messages. Start opens the file, finds the device and hooks up the callbacks; OnData places each
 * piece at its offset, and OnMessage turns the final report into one posted result. The file and
 * the target path are shared between the threads under m_fileLock. Stop must detach the callbacks
 * before it closes the session and the file.
 */
#include "tarvenor/video/snapshots/down_snapshot.h"

#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libmedialink/medialink.h"
#include "libmedialink/session/media_messages.h"
#include "platform/code_page.h"
#include "tarvenor/shell/export/media_helpers.h"
#include "tarvenor/shell/tasks/snapshot_picture_file.h"

#include <vector>

namespace {

constexpr int32_t kDownSnapTextSnapshotName = 24002;
constexpr int kDownSnapMessageIgnored = -7;

} // namespace

CDownObject::~CDownObject() = default;

std::wstring CDownObject::GetTarget() const
{
    // OnMessage may replace the path on a library thread.
    CAutoLock guard(&m_fileLock);
    return m_target;
}

CDownSnapshot::~CDownSnapshot()
{
    // The owner stopped the session; the file closes with the object.
    CAutoLock guard(&m_fileLock);
    m_file.reset();
}

std::wstring CDownSnapshot::GetName()
{
    return CLanguage::GetInstance()->GetString(kDownSnapTextSnapshotName);
}

int CDownSnapshot::Start()
{
    if (m_session)
        return 0;
    {
        CAutoLock guard(&m_fileLock);
        // Opened before the session exists, so the first piece already finds a file.
        m_file.reset(std::fopen(platform::WideToUtf8(m_target).c_str(), "wb+"));
        if (!m_file)
            return 0;
    }
    // Vehicle id, device handle and device number are looked up in turn; a miss at any stage
    // leaves the number null and ends in the return of 0 below.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_CHN, m_channel) : 0;
    const char* number = device ? COMMONDEV_GetDevIDNOForChar(device) : nullptr;
    MEDIALINK_HANDLE session = nullptr;
    if (number == nullptr || MEDIALINK_SNOpenSnapshot(&session, number, m_channel) != 0 || session == nullptr)
        return 0;
    m_session = session;
    // Both callbacks are in place before the session starts, so no early piece or report is
    // missed.
    MEDIALINK_SNSetSnapMsgCB(session, this, &CDownSnapshot::MessageThunk);
    MEDIALINK_SNSetSnapDataCB(session, this, &CDownSnapshot::DataThunk);
    MEDIALINK_SNStartSnapshot(session);
    return 1;
}

int CDownSnapshot::Stop()
{
    if (!m_session)
        return 0;
    // Clearing the callbacks waits for one that runs; none comes afterwards.
    MEDIALINK_SNSetSnapDataCB(m_session, nullptr, nullptr);
    MEDIALINK_SNSetSnapMsgCB(m_session, nullptr, nullptr);
    MEDIALINK_SNStopSnapshot(m_session);
    MEDIALINK_SNCloseSnapshot(m_session);
    m_session = nullptr;
    // Locked only now: clearing the callbacks can wait for a running OnData, which itself needs
    // this lock.
    CAutoLock guard(&m_fileLock);
    m_file.reset();
    return 1;
}

void CDownSnapshot::DataThunk(const char* data, int length, uint32_t offset, void* user)
{
    if (user && length >= 0)
        static_cast<CDownSnapshot*>(user)->OnData(reinterpret_cast<const uint8_t*>(data),
                                                  static_cast<uint32_t>(length), offset);
}

void CDownSnapshot::MessageThunk(int code, void* user)
{
    if (user)
        static_cast<CDownSnapshot*>(user)->OnMessage(code);
}

void CDownSnapshot::OnData(const uint8_t* data, uint32_t length, uint32_t offset)
{
    CAutoLock guard(&m_fileLock);
    std::FILE* file = m_file.get();
    // A gap is zero-filled only within the picture limit of the media library.
    if (!file || (data == nullptr && length != 0) || !CSnapshotPictureFile::PieceFits(offset, length))
        return;
    if (std::fflush(file) != 0)
        return;
    // Pieces that arrive in order continue at the current position and need no seek.
    const long position = std::ftell(file);
    if (position < 0)
        return;
    if (static_cast<uint64_t>(position) < offset) {
        if (std::fseek(file, 0, SEEK_END) != 0)
            return;
        const long end = std::ftell(file);
        // With the file ending at 100 and a piece for 300, 200 zeros are written first. If the
        // file already reaches 500, nothing is filled and the piece overwrites from 300.
        if (end >= 0 && static_cast<uint64_t>(end) < offset) {
            const std::vector<uint8_t> zeros(offset - static_cast<uint64_t>(end), 0);
            std::fwrite(zeros.data(), 1, zeros.size(), file);
        }
        std::fseek(file, static_cast<long>(offset), SEEK_SET);
    } else if (static_cast<uint64_t>(position) > offset) {
        std::fseek(file, static_cast<long>(offset), SEEK_SET);
    }
    if (length)
        std::fwrite(data, 1, length, file);
}

void CDownSnapshot::OnMessage(int code)
{
    // These codes are not an outcome, so the owner hears nothing.
    if (code == MEDIALINK_MSG_RUNNING || code == MEDIALINK_MSG_CONN_ACCEPTED || code == kDownSnapMessageIgnored)
        return;
    WPARAM result = kFailed;
    if (code == MEDIALINK_MSG_FINISHED) {
        CAutoLock guard(&m_fileLock);
        // The target changes only if the conversion returns 1; otherwise the file stays as
        // received and the result is still kDone.
        if (m_file) {
            std::fflush(m_file.get());
            std::wstring jpeg;
            if (IFrameToImageFile(m_file.get(), jpeg) == 1)
                m_target = jpeg;
        }
        result = kDone;
    }
    // The lock is released by now, so the owner can call GetTarget on receiving the message.
    if (m_window != wnd::kNoTarget)
        wnd::Post(m_window, m_message, result, 0);
}
