// Broadcast to several device channels.
#include "libmedialink/talk/io_broadcast.h"

#include "base/log_writer.h"
#include "base/net_head.h"
#include "libmedialink/session/media_messages.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Adds a list of target device channels to a talkback session, which itself carries the voice. The
// whole list is sent when a connection is made and, after a removal, on the next timer turn, both
// under the list lock. Status frames from the server are read in OnRecvPack, and the latest is
// kept under a lock of its own for LastStatus.
constexpr int kBroadcastRequestKind = 4;
} // namespace

CIOBroadcast::CIOBroadcast() : CIOTalkback(kBroadcastRequestKind) {}

// Stops while the list and its locks still exist, since the overridden callbacks use them.
CIOBroadcast::~CIOBroadcast() { StopTalkback(); }

std::string CIOBroadcast::Key(const char* devId, int channel)
{
    // The id is cut at the same length as in the stored record, so two ids that differ only beyond
    // kDevIdMax characters count as one device.
    const std::string id(devId != nullptr ? devId : "", devId != nullptr ? strnlen(devId, kDevIdMax) : 0);
    return id + "&" + std::to_string(channel);
}

int CIOBroadcast::AddDevice(const char* devId, int channel)
{
    CAutoLock guard(&m_listLock);
    const std::string key = Key(devId, channel);
    if (m_devices.count(key) != 0)
        return 1;
    _tagBcDevice device{};
    if (devId != nullptr)
        std::memcpy(device.szDevIDNO, devId, strnlen(devId, kDevIdMax));
    device.iChannel = channel;
    // Adding does not mark the list as changed: the entry goes out with the next list sent, on a
    // connection or after a removal.
    m_devices.emplace(key, device);
    // The first device names the session for the address request.
    if (m_devices.size() == 1)
        SetDevIdText(devId);
    return 0;
}

int CIOBroadcast::DelDevice(const char* devId, int channel)
{
    CAutoLock guard(&m_listLock);
    if (m_devices.erase(Key(devId, channel)) == 0)
        return 1;
    // Only marks the list; the next OnTimer sends it, so several removals in between cost one
    // frame.
    m_listChanged = 1;
    return 0;
}

void CIOBroadcast::OnConnected()
{
    // The base goes first: it resets the queue and the player and opens a new encoder for this
    // connection.
    CIOTalkback::OnConnected();
    PostMsg(MEDIALINK_MSG_RUNNING);
    CAutoLock guard(&m_listLock);
    m_listChanged = 1;
    SendList();
}

void CIOBroadcast::OnTimer()
{
    CIOTalkback::OnTimer();
    CAutoLock guard(&m_listLock);
    if (m_listChanged)
        SendList();
}

// Under the list lock: one type-22 frame with every entry in key order.
void CIOBroadcast::SendList()
{
    m_listChanged = 0;
    const uint32_t count = static_cast<uint32_t>(m_devices.size());
    // Frame head, a 4-byte count, then the records. Once the last device is removed, the frame is
    // just the head and a count of 0.
    const uint32_t length = kStreamFrameHeadSize + sizeof(uint32_t) + count * sizeof(_tagBcDevice);
    std::vector<uint8_t> frame(length);
    _tagStreamFrameHead head{};
    StreamFrameInit(head, kMediaFrameBcList, length);
    std::memcpy(frame.data(), &head, sizeof(head));
    std::memcpy(frame.data() + kStreamFrameHeadSize, &count, sizeof(count));
    uint8_t* out = frame.data() + kStreamFrameHeadSize + sizeof(count);
    for (const auto& entry : m_devices) {
        std::memcpy(out, &entry.second, sizeof(_tagBcDevice));
        out += sizeof(_tagBcDevice);
    }
    SendBytes(frame.data(), frame.size());
}

void CIOBroadcast::OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength)
{
    // Byte 5 of the head holds the type bits. The base handler is not called, so audio that comes
    // in during a broadcast is not played.
    if ((head[5] & kStreamFrameTypeBits) != kMediaFrameBcStatus)
        return;
    if (payloadLength < sizeof(_tagBcStatus)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOBroadcast::OnRecvPack short status %u", payloadLength);
        return;
    }
    _tagBcStatus status{};
    std::memcpy(&status, payload, sizeof(status));
    // The id may fill its field with no null at the end, so its length is bounded by the field.
    const std::string device(status.szDevIDNO, strnlen(status.szDevIDNO, sizeof(status.szDevIDNO)));
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOBroadcast::OnRecvPack Device:%s, Status:%d", device.c_str(),
                      status.iStatus);
    CAutoLock guard(&m_statusLock);
    m_hasStatus = true;
    m_statusDevice = device;
    m_status = status.iStatus;
}

bool CIOBroadcast::LastStatus(std::string& device, int& status)
{
    CAutoLock guard(&m_statusLock);
    if (!m_hasStatus)
        return false;
    // Both values are copied under one lock, so they belong to the same report.
    device = m_statusDevice;
    status = m_status;
    return true;
}
