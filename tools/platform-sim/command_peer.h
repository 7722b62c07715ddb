#pragma once
// The device-command peer on the directory port's UDP socket: it answers the
// command datagrams of types 1 (command 9), 2, 6 and 7 that the directory
// server does not answer itself, with a reply of the request's type, command
// + 1, sequence and session. Answers come from, in this order: the answers
// queued for the datagram's sequence number, the answers queued for the next
// datagrams, the standing answer or provider of its (type, command), the
// stored motion settings (motion_store.h), the device controls (PTZ and
// colour commands, device_controls.h), a known device's status block
// (2/11, device_status.h), the default (result 0, an empty
// payload, or a block of the size a reading command keeps). Thread-safe;
// every control takes effect for the next datagram. Every datagram is also in
// the directory server's request log; PTZ and colour commands are in the
// device controls' log as well, decoded.
#include "tools/platform-sim/directory_service.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class Fleet;
class DeviceControls;
class RequestJournal;
class MotionStore;
class TermParamStore;

struct CommandAnswer {
    bool drop = false;                   // no reply at all
    uint8_t result = 0;                  // ucResult (22: the device did not respond)
    std::vector<uint8_t> payload;        // bytes after the header
    bool defaultPayload = true;          // true: payload ignored, the default block is sent
    std::chrono::milliseconds delay{0};
    int lengthDelta = 0;                 // added to the length field (non-zero: a lying length)
    int replyType = -1;                  // >= 0: reply with this type
    int replyCommand = -1;               // >= 0: reply with this command
    bool forged = false;                 // sent from another port
};

// attempt: 1 for the first datagram of a sequence number, 2 for its resend, ...
using CommandProvider =
    std::function<CommandAnswer(const _tagNetHead& head, const std::vector<uint8_t>& payload, int attempt)>;

class CommandPeer : public DirectoryService {
public:
    explicit CommandPeer(Fleet& fleet);
    ~CommandPeer() override;
    CommandPeer(const CommandPeer&) = delete;
    CommandPeer& operator=(const CommandPeer&) = delete;

    void SetAnswer(uint8_t type, uint16_t command, CommandAnswer answer);
    void SetProvider(uint8_t type, uint16_t command, CommandProvider provider);
    // The answer of one device (the IDNO at the start of the body) to a
    // (type, command), ahead of the standing answer and provider of that
    // command; a default answer removes it.
    void SetDeviceAnswer(uint8_t type, uint16_t command, const std::string& deviceId, CommandAnswer answer);
    // Each datagram with this sequence number takes the next of these.
    void QueueForSequence(uint16_t sequence, std::vector<CommandAnswer> answers);
    // The next datagrams (any sequence without its own queue) take these.
    void QueueNext(std::vector<CommandAnswer> answers);
    void ClearScripts();
    // Datagrams received with this sequence number.
    int Received(uint16_t sequence) const;
    // Datagrams received of this type and command.
    int Received(uint8_t type, uint16_t command) const;
    // Where every datagram is recorded (null: nowhere); set before the server starts.
    void SetJournal(RequestJournal* journal);
    // PTZ and colour commands: their log, results and stored colours.
    DeviceControls& Controls();

    // The motion settings that unscripted motion requests set and read.
    MotionStore& Motion();
    // The terminal parameters that unscripted 2/46 and 2/83 reads and writes use.
    TermParamStore& TermParams();

    bool ServesUdp(const _tagNetHead& head) const override;
    void ServeUdp(const _tagNetHead& head, const std::vector<uint8_t>& payload, const sockaddr_in& from,
                  UdpReplyChannel& channel) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
