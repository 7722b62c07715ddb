#pragma once
// The frame of every configuration download: a worker that connects to the
// login's server, sends the kind's request, has the kind parse the reply,
// retries up to the library's retry count and reports the end through the
// three callbacks. A kind supplies its request (type, command, body) and the
// parsing of the reply.
#include "base/reply_buffer.h"
#include "libsvrlink/session/session_common.h"
#include "libsvrlink/svrlink_download.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Attempt results beyond the server's result bytes.
constexpr int kDownResultFailed = 1;   // no connection, failed exchange, malformed reply

constexpr int kDownConnectMs = 10000;
constexpr int kDownTransferMs = 30000;

class CIDownConfig {
public:
    CIDownConfig(uint8_t type, uint16_t command);
    // Stops the worker first.
    virtual ~CIDownConfig();
    CIDownConfig(const CIDownConfig&) = delete;
    CIDownConfig& operator=(const CIDownConfig&) = delete;

    // Set before Start.
    void SetRecordCB(void* user, SvrLinkRecordCallback fn);
    void SetSubKindCB(void* user, SvrLinkSubKindCallback fn);
    void SetRawCB(void* user, SvrLinkRawCallback fn);

    // 0 started; 1 while a worker is held (also one that ended by itself,
    // until Stop) or when none could be created.
    int Start();
    // 1 when no worker is held; else stops it without an end report and
    // returns 0. The download can then be started again.
    int Stop();
    // True on the download's own worker (a callback of this download).
    bool OnWorker() const { return m_thread.Thread().IsWorkerThread(); }
    // Asks the worker to end without waiting: no callback follows.
    void RequestStop();

protected:
    // Sends the request on the connected socket and collects the reply: 0
    // with the reply's result byte and payload, non-zero when the exchange
    // failed. The default sends the type, command and body below.
    virtual int SendRequest(SOCKET s, const char* session, uint8_t& result, ReplyBuffer& reply);
    // Turns a reply of result 0 into callbacks: 0, or kDownResultFailed
    // (nothing delivered) when its counts do not fit its length.
    virtual int ParseReply(const uint8_t* data, size_t length) = 0;

    // Callbacks under the usual rule: function and user value both set.
    // None is made once a stop was asked for.
    void Record(int kind, const void* record) const;
    void RecordValue(int kind, intptr_t value) const;
    void SubKind(int kind, int subKind, const void* record) const;
    // Callbacks for the kinds that call whenever the function is set.
    void RecordAnyUser(int kind, const void* record) const;
    void RawAnyUser(int kind, const void* buffer, size_t length) const;
    bool HasRecordFn() const { return m_recordFn != nullptr; }
    bool HasRawFn() const { return m_rawFn != nullptr; }

    // The request; written by the kinds before Start.
    uint8_t m_type;
    uint16_t m_command;
    std::vector<uint8_t> m_body;
    // 0 for a kind that reports its success itself.
    int m_endReport = 1;

private:
    static uint32_t WorkerProc(void* self);
    void Work();
    int Attempt();
    // Connects within kDownConnectMs; the socket is attached while it
    // connects so that a stop breaks the wait.
    int Connect(const char* host, uint16_t port, SOCKET& s);
    void EndReport(int result) const;

    SvrLinkRecordCallback m_recordFn = nullptr;
    void* m_recordUser = nullptr;
    SvrLinkSubKindCallback m_subKindFn = nullptr;
    void* m_subKindUser = nullptr;
    SvrLinkRawCallback m_rawFn = nullptr;
    void* m_rawUser = nullptr;

    SessionSocket m_socket;
    SessionThread m_thread;
};

// ---- bounds-checked reading of reply payloads

// The u32 at offset; false when it is not whole inside the payload.
bool DownReadU32(const uint8_t* data, size_t length, size_t offset, uint32_t& value);
// The counts at 0, 4, ...: false when the payload does not hold them all.
bool DownReadCounts(const uint8_t* data, size_t length, uint32_t* counts, size_t countCount);

// One list of a reply: count records of size bytes.
struct DownList {
    uint32_t count;
    size_t size;
};

// True when the records of the lists, one after the other from offset, fit
// in length (also when there are none: nothing is read then).
bool DownListsFit(size_t length, size_t offset, const DownList* lists, size_t listCount);

// A reply of a u32 count at 0 and count records of size bytes from offset:
// the first record, or nullptr when the count or the records do not fit.
const uint8_t* DownCountedRecords(const uint8_t* data, size_t length, size_t offset, size_t size,
                                  uint32_t& count);

// A text field of a record for the traces: up to its first 0 or width bytes.
int DownTextWidth(const uint8_t* field, size_t width);

// Appends a value's bytes, a zero-filled block, or ids of 32 bytes each.
void DownPut(std::vector<uint8_t>& body, const void* data, size_t size);
void DownPutIds(std::vector<uint8_t>& body, const char* ids, uint32_t count);
