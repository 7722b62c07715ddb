#pragma once
// The data-connection listener: accepts the connect requests of data
// sessions (a 48-byte header and its payload: type 3 command 5 for receive
// sessions, 7 for send sessions, or any request a query kind sends), answers
// each with command + 1 and then plays a scripted frame stream. Everything
// the client sends after its request is read, split into frames and kept for
// the tests.
#include "base/function_ref.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// One step of a connection's script, run after the connect reply.
struct DataStep {
    enum class Kind {
        Send,       // write bytes (in pieces of splitBytes with a pause between, 0: at once)
        Pause,      // wait, reading what the client sends
        WaitFrames, // wait until the client sent count frames of frameType (or timeout)
        Close,      // close the connection now
    };
    Kind kind = Kind::Send;
    std::vector<uint8_t> bytes;
    size_t splitBytes = 0;
    std::chrono::milliseconds wait{0};
    uint8_t frameType = 0;
    size_t count = 0;
};

// What the listener does on one connection.
struct DataScript {
    bool answer = true;          // false: read the request, answer nothing, stay silent
    uint8_t result = 0;          // result byte of the reply (107 / 108 refusals, ...)
    uint32_t resumeOffset = 0;   // u32 after the header of the send-connect reply (3/8)
    // After the steps: true closes the connection; false keeps reading until
    // the client closes it (silence from this side).
    bool closeAfterSteps = false;
    std::vector<DataStep> steps;

    DataScript& Send(std::vector<uint8_t> bytes, size_t splitBytes = 0);
    DataScript& Record(uint32_t word8, uint32_t word12, const std::vector<uint8_t>& data, size_t splitBytes = 0);
    DataScript& End();                            // type 14
    DataScript& Error(uint32_t code);             // type 15
    DataScript& Progress(uint32_t total, uint32_t done); // type 20
    DataScript& Result(uint32_t code);            // type 19
    DataScript& Pause(std::chrono::milliseconds ms);
    DataScript& WaitFrames(uint8_t type, size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20));
    DataScript& Close();
};

// Frame builders (short form when below 65536 bytes, long form above).
std::vector<uint8_t> MakeFrame(uint8_t type, const std::vector<uint8_t>& payload = {});
std::vector<uint8_t> MakeRecordFrame(uint32_t word8, uint32_t word12, const std::vector<uint8_t>& data);
// The same frame appended to out, for senders that batch many records.
void AppendRecordFrame(std::vector<uint8_t>& out, uint32_t word8, uint32_t word12, const uint8_t* data, size_t size);
std::vector<uint8_t> MakeCodeFrame(uint8_t type, uint32_t code);

// A frame the client sent.
struct DataFrame {
    uint8_t type = 0;
    uint32_t word8 = 0;           // type 16 only
    uint32_t word12 = 0;          // type 16 only
    std::vector<uint8_t> data;    // type 16: after the 16-byte head; else after the 8-byte head
};

// One accepted connection.
struct DataConnection {
    bool gotRequest = false;      // a whole header and its payload arrived
    uint8_t type = 0;
    uint16_t command = 0;
    std::string session;
    std::vector<uint8_t> payload; // after the 48-byte header
    std::vector<DataFrame> frames; // every frame after the request except keep-alives
    int keepAlives = 0;           // type 6
    int goodbyes = 0;             // type 8
    bool closedByClient = false;
    bool finished = false;        // the listener is done with the connection

    size_t Count(uint8_t frameType) const;
};

// Serves connect requests by their content instead of a script (record
// search and download): consulted for connections no queued script claims.
class DataResponder {
public:
    virtual ~DataResponder() = default;
    // True when it serves this request (header type and command, payload).
    virtual bool Serves(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload) const = 0;
    // Sends the reply header and the stream on socket; the listener closes it after.
    virtual void Serve(const std::vector<uint8_t>& request, int socket, const std::atomic<bool>& stopping) = 0;
};

class DataListener {
public:
    DataListener();
    ~DataListener();
    DataListener(const DataListener&) = delete;
    DataListener& operator=(const DataListener&) = delete;

    bool Start(const std::string& bindAddress, uint16_t port);
    void Stop();
    uint16_t Port() const;

    // Scripts for the next connections, one each, in order (appended).
    void QueueScripts(std::vector<DataScript> scripts);
    // The script of connections for which none is queued (default: answer 0,
    // send nothing, keep reading).
    void SetDefaultScript(DataScript script);
    // The responder for requests without a queued script (null: none).
    void SetResponder(std::shared_ptr<DataResponder> responder);
    // Picks a script by the request for connections without a queued one,
    // before the responder is asked (nothing: the default script).
    using ScriptChooser =
        std::function<std::optional<DataScript>(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload)>;
    void SetScriptChooser(ScriptChooser chooser);
    // Forgets the queued scripts, the default and every recorded connection.
    void Reset();

    // Recorded connections, in accept order.
    std::vector<DataConnection> Connections() const;
    size_t ConnectionCount() const;
    // Waits until the recorded connections satisfy the predicate (checked at
    // once and after every change); false on time-out.
    bool WaitFor(CFunctionRef<bool(const std::vector<DataConnection>&)> predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
