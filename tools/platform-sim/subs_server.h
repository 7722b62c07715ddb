#pragma once
// The subscription server: the other end of libsubslink's link, pushing
// running-state and alarm records of the subscribed devices. Subscription
// links arrive on the directory server's TCP port (the client is given the
// login's server and port); the directory server hands over each connection
// whose first command header Accepts() recognises. Tests may also give it a
// port of its own (Listen).
//
// Records come from the Fleet: every push interval each running-state link
// receives the 104-byte and the 552-byte record of each followed fleet
// device, and every alarm the fleet raises goes to the alarm links that
// follow its device, as the record of its kind (push_kinds.h). Tests push
// any record at once with PushRecord.
#include "base/function_ref.h"
#include "base/net_records.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class Fleet;

// An open subscription link as the server sees it.
struct SubsLinkInfo {
    int id = 0;                         // 1, 2, ... in order of arrival
    uint32_t kind = 0;                  // 2 running state, 3 alarms
    std::string session;                // session text of the opening header
    std::vector<std::string> devices;   // the list last received
    uint32_t listUpdates = 0;           // device lists received on this link
};

class RequestJournal;

class SubsServer {
public:
    explicit SubsServer(Fleet& fleet);
    ~SubsServer();
    SubsServer(const SubsServer&) = delete;
    SubsServer& operator=(const SubsServer&) = delete;

    bool Start();
    void Stop();

    // True for the command header that opens a subscription link.
    bool Accepts(const _tagNetHead& head) const;
    // Takes over a connected socket whose first bytes (the whole header and
    // whatever followed it) were already read.
    void Adopt(int socket, std::vector<uint8_t> firstBytes);

    // A listening TCP port of its own (0: ephemeral); false when it cannot bind.
    bool Listen(const std::string& bindAddress, uint16_t port = 0);
    uint16_t ListenPort() const;

    // Fleet pushes every ms (0: none). Default 1000.
    void SetPushInterval(int ms);
    // Links whose session the check refuses are answered with ucResult 1 and
    // closed (default: every session is accepted).
    void SetSessionCheck(std::function<bool(const std::string&)> check);
    // Every alarm that reached a client goes into the record as "alarm-push"
    // (device, alarm id, type); null: none.
    void SetJournal(RequestJournal* journal);

    // ---- observation and faults
    std::vector<SubsLinkInfo> Links() const;
    // Waits until the open links satisfy the predicate; false on time-out.
    bool WaitFor(CFunctionRef<bool(const std::vector<SubsLinkInfo>&)> predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Pushes one record now to every open link of the kind that follows the
    // device; returns the links it reached.
    int PushRecord(uint32_t kind, const std::string& deviceId, const void* record, size_t length);
    // Closes every open link (clients see a loss); returns how many.
    int DropLinks();
    // Closes the open link with this id; false when there is none.
    bool DropLink(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
