#pragma once
// Configuration downloads and one-shot list changes on the directory port:
// TCP requests of type 2 (but the status poll 2/13, which the directory
// server answers itself) and type 6, one request and one reply per
// connection. Each kind (type, command) answers from its reply table: queued
// one-shot replies first, in order, then its standing reply or provider, then
// the default (result 0 and an empty list of the kind's shape). Thread-safe;
// every control takes effect for the next request.
#include "tools/platform-sim/directory_service.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace sim {

class Fleet;

struct DownloadReply {
    enum class Fault {
        None,
        Silent,        // read the request, send nothing, keep the connection open until the client leaves
        Close,         // close the connection without a reply
        WrongCommand,  // reply command + 100
        WrongType,     // reply type + 10
        ShortBody,     // the length field announces 16 bytes more than are sent, then close
    };
    uint8_t result = 0;               // ucResult
    std::vector<uint8_t> payload{};   // bytes after the 48-byte header
    Fault fault = Fault::None;
    std::chrono::milliseconds delay{0}; // before the reply
};

// Builds the reply of one request from its header and payload.
using DownloadProvider = std::function<DownloadReply(const _tagNetHead& head, const std::vector<uint8_t>& payload)>;

class DownloadServer : public DirectoryService {
public:
    explicit DownloadServer(Fleet& fleet);
    ~DownloadServer() override;
    DownloadServer(const DownloadServer&) = delete;
    DownloadServer& operator=(const DownloadServer&) = delete;

    // Standing answer of one kind (replaces a provider or reply set before).
    void SetProvider(uint8_t type, uint16_t command, DownloadProvider provider);
    void SetReply(uint8_t type, uint16_t command, DownloadReply reply);
    // One-shot replies for the next requests of that kind, in order.
    void QueueReplies(uint8_t type, uint16_t command, std::vector<DownloadReply> replies);
    // Forgets every script; the fleet providers installed at start stay.
    void ClearScripts();
    // Requests of that kind answered (or faulted) so far.
    size_t Served(uint8_t type, uint16_t command) const;

    bool ServesTcp(const _tagNetHead& head) const override;
    bool ServeTcp(const _tagNetHead& head, const std::vector<uint8_t>& payload, TcpReplyChannel& channel) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
