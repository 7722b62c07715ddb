// The broadcast session object over the media library's broadcast calls.
#include "tarvenor/video/voice/sessions/voice_broadcast.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"

namespace {
// Selector of COMMONVEHICLE_GetDevInfo: the vehicle's main device.
constexpr int kMainDevice = 1;
} // namespace

CVoiceBroadcast::~CVoiceBroadcast()
{
    Stop();
}

int CVoiceBroadcast::Start(const std::vector<int32_t>& vehicleIds)
{
    if (m_handle != nullptr)
        return 1;
    MEDIALINK_HANDLE handle = nullptr;
    int result = MEDIALINK_BCOpenBroadcast(&handle);
    if (result != 0)
        return result;
    MEDIALINK_BCSetBroadcastMsgCallBack(handle, this, &CVoiceBroadcast::MsgCallback);
    // A vehicle without a main device (gone from the model since it was
    // chosen) is left out: the library needs an IDNO for every device added.
    int added = 0;
    for (const int32_t vehicleId : vehicleIds) {
        const long device = COMMONVEHICLE_GetDevInfo(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), kMainDevice);
        const char* idno = device != 0 ? COMMONDEV_GetIDNOForChar(device) : nullptr;
        if (idno == nullptr || idno[0] == '\0')
            continue;
        if (MEDIALINK_BCAddDevice(handle, idno, 0) == 0)
            ++added;
    }
    result = added == 0 ? 1 : MEDIALINK_BCStartBroadcast(handle);
    if (result != 0) {
        MEDIALINK_BCCloseBroadcast(handle);
        return result;
    }
    m_handle = handle;
    return 0;
}

int CVoiceBroadcast::Stop()
{
    if (m_handle == nullptr)
        return 1;
    MEDIALINK_BCStopBroadcast(m_handle);
    MEDIALINK_BCCloseBroadcast(m_handle);
    m_handle = nullptr;
    return 0;
}

void CVoiceBroadcast::MsgCallback(int message, void* user)
{
    if (user != nullptr)
        static_cast<CVoiceBroadcast*>(user)->m_notify.Post(message);
}
