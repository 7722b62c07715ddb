/*
 * Passes the frames of one live channel to the recording library and turns what the library and
 * the stream report into pane messages and media list entries. Open first makes the library
 * handle, then attaches to the stream; Close goes in the same order, handle first, so frames that
 * still arrive in between find no handle and are dropped. Frames come in through OnFrame, library
 * reports through two static callbacks that get the recorder back from their user pointer. The
 * handle is used only under m_lock, while flags read from other threads are atomic.
 */
#include "tarvenor/video/recording/pv_data_record.h"

#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/record_messages.h"
#include "tarvenor/video/streams/video_data_recv.h"

#include <cwchar>

namespace {

// The vehicle's positioning device, which names the recording.
constexpr int kRecorderDeviceSelector = VEHI_DEV_LAST_MOUDLE0;
constexpr int32_t kTextRecorderFailed = 39750;
constexpr int32_t kTextRecorderWorks = 39751;

// Turns the main-stream flag into the stream table's type: flag 1 gives type 0 and flag 0 gives
// type 1. Attach, OpenSound and Detach must all use it, or Close would detach from a different
// stream than Open attached to.
int RecorderStreamType(int mainStreamFlag) { return 1 - mainStreamFlag; }

} // namespace

CPVDataRecord::CPVDataRecord(CVideoDataRecv* streams, CCaptureRecordList* media, const RecordTargets* targets)
    : m_streams(streams), m_media(media), m_targets(targets)
{
}

CPVDataRecord::~CPVDataRecord()
{
    Close();
    // A file the library reported opened but never closed for us must not
    // keep a link to a recorder that is gone.
    if (m_media)
        m_media->ForgetRecorder(this);
}

void CPVDataRecord::Open(int vehicleId, int channel, int mainStreamFlag, int alarmType)
{
    // Stored before the handle and the stream are opened, because the callbacks and OnMessage read
    // these fields and may run as soon as either exists.
    m_vehicleId = vehicleId;
    m_channel = channel;
    m_mainStreamFlag = mainStreamFlag;
    m_alarmType = alarmType;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, kRecorderDeviceSelector) : 0;
    if (!vehicle || !device || m_attached)
        return;
    {
        CAutoLock guard(&m_lock);
        if (!m_recHandle) {
            // Filled locally, so that m_recHandle stays null unless the open both returned 0 and
            // gave a handle.
            RECSTORE_HANDLE handle = nullptr;
            const std::wstring idno = COMMONDEV_GetDevStr(device, DEV_STR_IDNO);
            // Channels count from zero here, but COMMONDEV_GetRealChn works with numbers from one.
            // Channel 0 is therefore asked as 1, and an answer of 1 reaches the library as 0.
            if (RECSTORE_OpenRecHandle(idno.c_str(), COMMONDEV_GetDevInt(device, DEV_INT_ID),
                                       COMMONDEV_GetRealChn(device, channel + 1) - 1, alarmType, &handle) == 0 &&
                handle) {
                m_recHandle = handle;
                // Alarm type 0 means a recording without an alarm, so it gets an empty name and no
                // lookup.
                const std::wstring alarm =
                    alarmType == 0 ? std::wstring() : CAlarmDataManager::GetInstance()->GetAlarmTypeName(alarmType);
                RECSTORE_SetPlateAndAlarm(m_recHandle,
                                          platform::WideToAnsi(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)).c_str(),
                                          platform::WideToAnsi(alarm).c_str());
                // The recorder itself is the user pointer that MessageCallback and FileCallback
                // cast back, so it must outlive the handle; Close in the destructor sees to that.
                RECSTORE_SetRecMsgCB(m_recHandle, this, &MessageCallback);
                RECSTORE_SetRecInfoCB(m_recHandle, this, &FileCallback);
            }
        }
    }
    // Also when the handle did not open: the recorder follows the stream's
    // state, and Close detaches it.
    if (m_streams) {
        // m_lock is released by now. OnFrame takes it after the stream's consumer lock, so calling
        // into the stream while holding it would risk the reverse order and a deadlock.
        m_streams->Attach(vehicleId, channel, RecorderStreamType(mainStreamFlag), this);
        m_streams->OpenSound(vehicleId, channel, RecorderStreamType(mainStreamFlag));
        m_attached = true;
    }
}

void CPVDataRecord::Close()
{
    {
        CAutoLock guard(&m_lock);
        if (m_recHandle) {
            // Closing before the library's last report, so that the report
            // ends the media list's link to this recorder.
            m_closing = 1;
            // Only the message callback is removed, so nothing said during the close becomes an
            // event row. The file callback stays set, because the report of the closed file is
            // still to come and OnLibraryFile needs it.
            RECSTORE_SetRecMsgCB(m_recHandle, nullptr, nullptr);
            RECSTORE_CloseRecHandle(m_recHandle);
            // Set to null under the lock: a frame arriving before the Detach below then returns
            // early in OnFrame instead of writing to a closed handle.
            m_recHandle = nullptr;
        }
    }
    // Set here as well for a recorder whose handle never opened and which skipped the block above.
    m_closing = 1;
    // Also when the handle never opened: the stream must not keep a consumer that goes away.
    if (m_attached && m_streams)
        m_streams->Detach(m_vehicleId, m_channel, RecorderStreamType(m_mainStreamFlag), this);
    // Together with the null handle this makes a second Close, such as the destructor's after the
    // owner's own, skip both the library and the stream.
    m_attached = false;
}

std::wstring CPVDataRecord::GetFileName()
{
    wchar_t name[RECSTORE_NAME_SIZE];
    // Zeroed so that the result is an empty string when there is no handle.
    std::wmemset(name, 0, RECSTORE_NAME_SIZE);
    // Held during the read so that Close cannot close the handle in the middle of it.
    CAutoLock guard(&m_lock);
    if (m_recHandle)
        RECSTORE_GetFileName(m_recHandle, name);
    return name;
}

bool CPVDataRecord::HasHandle()
{
    CAutoLock guard(&m_lock);
    return m_recHandle != nullptr;
}

// Runs on the stream's thread and only sets the flag and posts. Code 0 means writing; any other
// code ends it. Of those, -2, -9 and -17 go out as an error with the code as payload, while a code
// such as -1 only posts the new state.
void CPVDataRecord::OnMessage(int code)
{
    if (code == 0) {
        m_writing = 1;
        PostState();
        return;
    }
    m_writing = 0;
    if (code == -2 || code == -9 || code == -17) {
        // The pane finds the recorder by its channel: this one may be gone by then.
        if (m_targets)
            recmsg::PostToPane(m_targets->devicePane.load(), recmsg::UM_RECORD_ERROR, static_cast<WPARAM>(m_vehicleId),
                      static_cast<LPARAM>(m_channel), wnd::MessagePayload::Value(code));
        return;
    }
    PostState();
}

void CPVDataRecord::OnFrame(const unsigned char* data, int length, uint32_t frameType, uint32_t time1,
                            uint32_t time2)
{
    CAutoLock guard(&m_lock);
    // No handle is a normal case here: it never opened, or Close has ended it but not yet
    // detached.
    if (!m_recHandle)
        return;
    // m_lock is held from the handle check to the last write, so the head and this frame go to the
    // same handle with no Close between them. The head carries zero for both times.
    if (!GetHeadDelivered()) {
        // A file begins with the stream's latest head, however late the recording started.
        DeliverHead([this](const unsigned char* head, int headLength) {
            RECSTORE_InputRecData(m_recHandle, head, headLength, kFrameTypeStreamHead, 0, 0);
        });
    }
    RECSTORE_InputRecData(m_recHandle, data, length, frameType, time1, time2);
}

// The message names only the vehicle and channel, not the state, so the receiver has to look up
// the current one. A pane that is not set gets nothing.
void CPVDataRecord::PostState()
{
    if (m_targets)
        recmsg::PostToPane(m_targets->devicePane.load(), recmsg::UM_RECORD_STATE, static_cast<WPARAM>(m_vehicleId),
                  static_cast<LPARAM>(m_channel));
}

void CPVDataRecord::MessageCallback(int error, int /*value*/, void* user)
{
    if (user)
        static_cast<CPVDataRecord*>(user)->OnLibraryMessage(error);
}

void CPVDataRecord::FileCallback(int kind, int, const wchar_t* fileName, int, int, const SYSTEMTIME* fileTime, int,
                                 int, int, int, void* user)
{
    if (user)
        static_cast<CPVDataRecord*>(user)->OnLibraryFile(kind, fileName, fileTime);
}

// Called from within library calls, which this class makes with m_lock held, so neither this
// method nor OnLibraryFile takes that lock.
void CPVDataRecord::OnLibraryMessage(int error)
{
    // Error 0 stores 1 and anything else stores 0. This comes before the vehicle lookup, so the
    // state is right even when the vehicle has left the model and no event can be named.
    m_recordOk->store(error != 0 ? 0 : 1);
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    if (!vehicle)
        return;
    const std::wstring text = CLanguage::GetInstance()->GetString(error != 0 ? kTextRecorderFailed : kTextRecorderWorks);
    _tagEventInfo* event = EventPool().Alloc();
    *event = _tagEventInfo{};
    event->kind = recmsg::kEventKindRecord;
    event->warn = error != 0 ? 1 : 0;
    // Gives a line of the form vehicle(channel):text.
    event->text = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"(" +
                  COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, m_channel) + L"):" + text;
    event->time = platform::GetLocalTime();
    PostState();
    // From here the payload owns the row. Its release function must hand the row back to
    // EventPool, where it came from, rather than delete it.
    wnd::MessagePayload payload =
        wnd::MessagePayload::Handle(event, [](void* row) { EventPool().Free(static_cast<_tagEventInfo*>(row)); });
    if (m_targets)
        recmsg::PostToPane(m_targets->eventPane.load(), recmsg::UM_EVENT_ADD, 0, 0, std::move(payload));
    // A refused post leaves the payload here; it returns the row to the pool.
}

void CPVDataRecord::OnLibraryFile(int kind, const wchar_t* fileName, const SYSTEMTIME* fileTime)
{
    if (!m_media)
        return;
    // A null name becomes an empty one, since a std::wstring must not be built from a null
    // pointer.
    const std::wstring name = fileName ? fileName : L"";
    if (kind == RECSTORE_FILE_OPENED) {
        CCaptureRecordList::Entry entry;
        entry.vehicleId = m_vehicleId;
        entry.channel = m_channel;
        entry.kind = CCaptureRecordList::kKindRecording;
        entry.state = CCaptureRecordList::kRecordingOpen;
        entry.subType = m_alarmType;
        entry.time = fileTime ? CCaptureRecordList::PackDeviceTime(*fileTime) : 0;
        entry.fileName = name;
        // The recorder's address is the link between the opened and the closed report, which is
        // why the destructor has the list forget it.
        m_media->AddRecordingFile(entry, this);
    } else if (kind == RECSTORE_FILE_CLOSED) {
        // m_closing is 1 when Close caused this report and 0 when the library ended a file while
        // the recording goes on.
        m_media->FinishRecordingFile(this, name, m_closing.load());
    }
}
