#pragma once
// What every paged and track query adds to the query session base: the
// record and count callbacks, the start steps, the request exchange on a
// connection to the logged-in directory server, the two stop forms, and the
// end frame ending the query with (3, 0).
#include "libsvrlink/session/dir_recv.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A callback of any signature, stored as it was given and cast back to its
// real type by the query kind that calls it.
using QueryAnyFn = void (*)();

struct QueryCallback {
    QueryAnyFn fn = nullptr;
    void* user = nullptr;
};

// The real types of the callbacks, user value last.
using QueryRecordFn = void (*)(const void* body, void* user);
using QueryValueFn = void (*)(int value, void* user);
using QueryLengthFn = void (*)(const void* body, int length, void* user);

// Calls a stored callback as its real type Fn with args and the user value.
template <typename Fn, typename... Args>
void QueryCall(const QueryCallback& cb, Args... args)
{
    reinterpret_cast<Fn>(cb.fn)(args..., cb.user);
}

// The record kind: the second word of a record head.
inline uint32_t QueryRecordKind(const uint8_t* words)
{
    uint32_t kind = 0;
    std::memcpy(&kind, words + sizeof(uint32_t), sizeof(kind));
    return kind;
}

class CIDirQuery : public CIDirRecvEx {
public:
    static constexpr uint32_t kParseBytes = 10240;
    // Longest device-id or value list a start accepts.
    static constexpr int kMaxListEntries = 65536;

    void SetDataCB(void* user, QueryAnyFn fn);
    void SetCountCB(void* user, QueryAnyFn fn);

    // The end frame ends the query.
    int IsFinished() override { return m_ended ? 1 : 0; }

    // First form: 0 when a running worker was stopped, 1 when none ran.
    int StopFirstForm() { return StopQuery() != 0 ? 0 : 1; }
    // Second form: 1 when a running worker was stopped, 0 when none ran.
    int StopSecondForm() { return StopQuery(); }

protected:
    QueryCallback DataCB() const;
    QueryCallback CountCB() const;

    // A worker's thread is held: it runs, or it ended by itself and was not
    // stopped yet.
    bool WorkerHeld() { return Worker().IsHeld(); }
    // Prepares the re-assembler (created once, cleared at every start) and
    // starts the worker: 0, or 1 when no worker could be started.
    int StartWorker();

    // Connects to the directory server, sends the request whole and checks
    // the 48-byte reply header of type 4 and replyCommand. Non-zero with the
    // connection kept for the records; otherwise error is 101 with tryAgain
    // set, or the refusing result byte with tryAgain cleared.
    int SendQueryRequest(const std::vector<uint8_t>& request, uint16_t replyCommand, int& error, int& tryAgain);

    // A zero-filled request: the header (type 4, command, total length, the
    // login's session text), the fixed body, then the list bytes.
    std::vector<uint8_t> MakeRequest(uint16_t command, const void* body, size_t bodySize,
                                     const std::vector<uint8_t>& list);

private:
    mutable CMutexLock m_cbLock;
    QueryCallback m_data;
    QueryCallback m_count;
};

// A time copied byte for byte; zero when the caller gave none.
inline SYSTEMTIME QueryTime(const SYSTEMTIME* time)
{
    SYSTEMTIME copy{};
    if (time != nullptr)
        std::memcpy(&copy, time, sizeof(copy));
    return copy;
}

// Copies text into a field of N bytes, cut to N - 1 characters and
// NUL-padded; null copies as empty.
template <size_t N>
void QueryCopyText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text == nullptr)
        return;
    size_t length = 0;
    while (length < N - 1 && text[length] != '\0')
        ++length;
    std::memcpy(field, text, length);
}

// count device ids of 32 bytes, each cut to 31 characters and NUL-padded.
std::vector<uint8_t> QueryCopyIds(const char* ids, int count);

// A list the caller passed: null with count 0 is empty; false for a negative
// count, a null list with a positive count or a list longer than the limit.
bool QueryListValid(const void* list, int count);

// A record body of at least size bytes: the body itself when it is long
// enough, else a zero-padded copy in padded.
const uint8_t* QueryPadBody(const uint8_t* data, size_t length, size_t size, std::vector<uint8_t>& padded);

// The first u32 of a record body (zero-extended when fewer bytes arrived).
int QueryFirstValue(const uint8_t* data, size_t length);
