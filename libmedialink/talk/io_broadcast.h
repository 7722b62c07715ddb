#pragma once
// Broadcast: the operator's voice to a list of device channels at once. The
// list goes to the server on each connection and after each removal.
#include "base/media_records.h"
#include "libmedialink/talk/io_talkback.h"

#include <map>
#include <string>

class CIOBroadcast : public CIOTalkback {
public:
    CIOBroadcast();
    ~CIOBroadcast() override;

    // 1 when the device channel is already listed.
    int AddDevice(const char* devId, int channel);
    // 1 when it is not listed.
    int DelDevice(const char* devId, int channel);

    void OnConnected() override;
    void OnTimer() override;
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override;

    // The last device status the server reported; false before any.
    bool LastStatus(std::string& device, int& status);

private:
    static std::string Key(const char* devId, int channel);
    void SendList();

    CMutexLock m_listLock;
    std::map<std::string, _tagBcDevice> m_devices;
    int m_listChanged = 0;
    CMutexLock m_statusLock;
    bool m_hasStatus = false;
    std::string m_statusDevice;
    int m_status = 0;
};
