#pragma once
// One subscription: its server, data entry and device list, and the worker
// that keeps its TCP link to the subscription server open and hands every
// pushed record to the data entry.
#include "components/libsubslink/subslink.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace subslink {

// The session text every subscription presents, and a counter that moves
// with each change so running links notice it.
void SetCurrentSession(const char* session);
std::string CurrentSession(uint64_t* generation);
uint64_t SessionGeneration();

class CSubsLink : public std::enable_shared_from_this<CSubsLink> {
public:
    explicit CSubsLink(int kind);
    ~CSubsLink();
    CSubsLink(const CSubsLink&) = delete;
    CSubsLink& operator=(const CSubsLink&) = delete;

    int Kind() const { return m_kind; }
    void SetServer(const char* address, int port);
    void SetDataCB(void* user, SUBSLINK_DataCB entry);
    // A zeroed buffer of count entries owned by this object, valid until the
    // next call or the object's end; null for a count out of range.
    SUBSLINK_DEVICE* CreateDevInfo(int count);
    // Copies the list; the link sends it at once (or on its next connect).
    int SetDevices(const SUBSLINK_DEVICE* devices, int count);

    // 0 when a worker was started, 1 when one already runs.
    int Start();
    // 0 when a worker was stopped, 1 when none ran. When it returns, no data
    // entry runs any more (called from inside the data entry, the entry's
    // own return is the last one).
    int Stop();

private:
    void Work(const std::shared_ptr<std::atomic<bool>>& stop);
    bool RunLink(int s, const std::shared_ptr<std::atomic<bool>>& stop, uint64_t generation,
                 uint64_t serverGeneration);
    bool OpenLink(int s, const std::shared_ptr<std::atomic<bool>>& stop, uint64_t& generation);
    bool SendDevices(int s);
    bool Deliver(std::vector<uint8_t>& buffer, size_t& used, const std::shared_ptr<std::atomic<bool>>& stop);

    const int m_kind;

    std::mutex m_data; // server, entry, device list
    std::string m_host;
    uint16_t m_port = 0;
    uint64_t m_serverGeneration = 0;
    void* m_user = nullptr;
    SUBSLINK_DataCB m_entry = nullptr;
    std::vector<SUBSLINK_DEVICE> m_buffer;  // handed out by CreateDevInfo
    std::vector<SUBSLINK_DEVICE> m_devices; // the list to follow
    bool m_listSet = false;
    bool m_listDirty = false;

    std::mutex m_control; // the running worker
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
};

} // namespace subslink
