#include "tarvenor/video/streams/pv_data_recv.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/video/streams/pv_data_proc.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Selector of COMMONVEHICLE_GetDevInfo: the device that carries a vehicle channel.
constexpr int kStreamDeviceOfChannel = 2;
// The connection-mode value's companion of MEDIALINK_OpenRealPlay.
constexpr int kStreamOpenFifth = 1;
// Spare bytes of a grown head buffer, so that heads of similar size reuse it.
constexpr size_t kStreamHeadSpare = 32;

int StreamSetting(int id)
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id);
}

} // namespace

CPVDataRecv::~CPVDataRecv()
{
    {
        CAutoLock guard(&m_consumerLock);
        m_consumers.clear();
    }
    Close();
}

void CPVDataRecv::Open(int vehicleId, int channel, int streamType)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (vehicle == 0)
        return;
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, kStreamDeviceOfChannel, channel);
    if (device == 0)
        return;
    int reason = 0; // the cell explains it to the operator
    if (COMMONDEV_IsEnableOpenVedio(device, reason) == 0 || m_mediaHandle != nullptr)
        return;
    const char* deviceId = COMMONDEV_GetIDNOForChar(device);
    if (deviceId == nullptr)
        return;
    MEDIALINK_HANDLE handle = nullptr;
    MEDIALINK_OpenRealPlay(deviceId, COMMONDEV_GetRealChn(device, channel + 1) - 1, streamType,
                           StreamSetting(INI_ID_CNTMODE), kStreamOpenFifth, &handle);
    m_mediaHandle = handle;
    MEDIALINK_SetRealMsgCallBack(m_mediaHandle, this, &StreamMessageCallback);
    MEDIALINK_SetRealDataCallBack(m_mediaHandle, this, &StreamDataCallback);
    // No window: the library hands the frames over and decodes nothing itself.
    MEDIALINK_StartRealPlay(m_mediaHandle, nullptr, StreamSetting(INI_ID_DDRAWRGB16));
}

void CPVDataRecv::Close()
{
    if (m_mediaHandle != nullptr) {
        // The library calls no callback once these return.
        MEDIALINK_SetRealMsgCallBack(m_mediaHandle, nullptr, nullptr);
        MEDIALINK_SetRealDataCallBack(m_mediaHandle, nullptr, nullptr);
        MEDIALINK_StopRealPlay(m_mediaHandle);
        MEDIALINK_CloseRealPlay(m_mediaHandle);
        m_mediaHandle = nullptr;
    }
    // After the callbacks are gone, so that no late message survives the close.
    m_lastMessage = kNoMessage;
}

void CPVDataRecv::AddConsumer(CPVDataProc* consumer, int vehicleId, int channel, int streamType)
{
    if (consumer == nullptr)
        return;
    bool first = false;
    {
        CAutoLock guard(&m_consumerLock);
        first = m_consumers.empty();
    }
    // Not under the consumer lock: opening waits on the library's callback locks.
    if (first)
        Open(vehicleId, channel, streamType);
    {
        CAutoLock guard(&m_consumerLock);
        m_consumers.push_back(consumer);
    }
    // A late consumer learns the state at once; it may get the same code
    // again when the message thread delivers it meanwhile.
    const int last = m_lastMessage.load();
    if (last != kNoMessage)
        consumer->OnMessage(last);
}

void CPVDataRecv::RemoveConsumer(CPVDataProc* consumer)
{
    bool empty = false;
    {
        CAutoLock guard(&m_consumerLock);
        const auto found = std::find(m_consumers.begin(), m_consumers.end(), consumer);
        if (found != m_consumers.end())
            m_consumers.erase(found);
        empty = m_consumers.empty();
    }
    if (empty)
        Close();
}

size_t CPVDataRecv::GetConsumerCount()
{
    CAutoLock guard(&m_consumerLock);
    return m_consumers.size();
}

int CPVDataRecv::OpenSound()
{
    return m_mediaHandle != nullptr ? MEDIALINK_PlaySound(m_mediaHandle, 1) : 1;
}

int CPVDataRecv::GetFlowRate(int* rate)
{
    return m_mediaHandle != nullptr ? MEDIALINK_GetFlowRate(m_mediaHandle, rate) : 1;
}

void CPVDataRecv::OnStreamMessage(int code)
{
    m_lastMessage = code;
    CAutoLock guard(&m_consumerLock);
    for (CPVDataProc* consumer : m_consumers) {
        // One failing consumer must not keep the message from the others,
        // nor throw into the media library.
        try {
            consumer->OnMessage(code);
        } catch (...) {
        }
    }
}

void CPVDataRecv::OnStreamData(const unsigned char* data, int length, uint32_t frameType, uint32_t time1,
                               uint32_t time2)
{
    if (frameType == kFrameTypeStreamHead) {
        StoreHead(data, length);
        return;
    }
    // The library's buffer goes to every consumer as it is: no copy, no queue.
    CAutoLock guard(&m_consumerLock);
    for (CPVDataProc* consumer : m_consumers) {
        try {
            consumer->OnFrame(data, length, frameType, time1, time2);
        } catch (...) {
        }
    }
}

void CPVDataRecv::StreamMessageCallback(int code, void* user)
{
    try {
        if (user != nullptr)
            static_cast<CPVDataRecv*>(user)->OnStreamMessage(code);
    } catch (...) {
    }
}

void CPVDataRecv::StreamDataCallback(const char* data, int length, uint32_t frameType, uint32_t time1,
                                     uint32_t time2, void* user)
{
    try {
        if (user != nullptr)
            static_cast<CPVDataRecv*>(user)->OnStreamData(reinterpret_cast<const unsigned char*>(data), length,
                                                          frameType, time1, time2);
    } catch (...) {
    }
}

void CPVDataRecv::StoreHead(const unsigned char* data, int length)
{
    // A head that cannot be stored leaves the previous one in place.
    if (length < 0 || (length > 0 && data == nullptr))
        return;
    CAutoLock guard(&m_headLock);
    const auto needed = static_cast<size_t>(length);
    if (m_headCapacity < needed) {
        const size_t capacity = (needed + kStreamHeadSpare) / 4 * 4;
        std::unique_ptr<unsigned char[]> buffer = AllocateHead(capacity);
        if (!buffer)
            return;
        m_head = std::move(buffer);
        m_headCapacity = capacity;
    }
    if (needed > 0)
        std::memcpy(m_head.get(), data, needed);
    m_headLength = length;
}

std::unique_ptr<unsigned char[]> CPVDataRecv::AllocateHead(size_t bytes)
{
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[bytes]);
}

bool CPVDataRecv::UseHead(const std::function<void(const unsigned char*, int)>& use)
{
    CAutoLock guard(&m_headLock);
    if (m_headLength <= 0 || !use)
        return false;
    use(m_head.get(), m_headLength);
    return true;
}

int CPVDataRecv::GetHeadLength()
{
    CAutoLock guard(&m_headLock);
    return m_headLength;
}

size_t CPVDataRecv::GetHeadCapacity()
{
    CAutoLock guard(&m_headLock);
    return m_headCapacity;
}
