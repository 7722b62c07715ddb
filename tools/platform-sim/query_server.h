#pragma once
// Paged and track queries on the directory port: TCP requests of type 4.
// The server answers the 48-byte reply header, then (on result 0) sends the
// script's record frames (type 16: u32 0, u32 kind, body) and the end frame
// (type 14), then keeps the connection open, reading the client's
// keep-alive frames, until the client closes it. A command answers from its
// queued one-shot scripts first, then its standing script or provider, then
// the default built from the fleet (a count record and records of the
// query's kind, sized as the client expects, then the end frame; command 32
// answers from the fleet's alarm history, alarm_history.h).
// Thread-safe; every control takes effect for the next request.
#include "tools/platform-sim/directory_service.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sim {

class Fleet;

struct QueryRecord {
    uint32_t kind = 0;               // the record head's second word
    std::vector<uint8_t> body;
};

// Hands each record to emit in order and stops early when emit returns
// false. The record is only valid during the call.
using QueryRecordEmit = std::function<bool(const QueryRecord& record)>;

struct QueryScript {
    uint8_t result = 0;                      // ucResult of the reply header
    uint16_t replyCommand = 0;               // 0: the request's command + 1
    std::vector<QueryRecord> records;        // sent in order after the reply
    // Records made while they are sent, after records: a long answer goes
    // out as it is made instead of being built whole first. Every send of
    // the script runs it anew.
    std::function<void(const QueryRecordEmit& emit)> produce;
    bool sendEnd = true;                     // the end frame after the records
    bool closeAfter = false;                 // close the connection after the records (and end)
    std::chrono::milliseconds replyDelay{0}; // before the reply header
    std::chrono::milliseconds recordGap{0};  // between two records
    int splitBytes = 0;                      // > 0: frames go out in pieces of this size
};

// Every record a script sends, in order: records, then the made ones.
std::vector<QueryRecord> ScriptRecords(const QueryScript& script);

using QueryProvider = std::function<QueryScript(const _tagNetHead& head, const std::vector<uint8_t>& payload)>;

class QueryServer : public DirectoryService {
public:
    explicit QueryServer(Fleet& fleet);
    ~QueryServer() override;
    QueryServer(const QueryServer&) = delete;
    QueryServer& operator=(const QueryServer&) = delete;

    void SetProvider(uint16_t command, QueryProvider provider);
    void SetScript(uint16_t command, QueryScript script);
    void QueueScripts(uint16_t command, std::vector<QueryScript> scripts);
    void ClearScripts();
    // Queries of that command received so far.
    size_t Served(uint16_t command) const;
    // Keep-alive frames received on query connections so far.
    int KeepAlives() const;
    // Query connections still open (the client has not closed them).
    int OpenConnections() const;

    bool ServesTcp(const _tagNetHead& head) const override;
    bool ServeTcp(const _tagNetHead& head, const std::vector<uint8_t>& payload, TcpReplyChannel& channel) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
