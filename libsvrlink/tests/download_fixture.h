/*
 * Runs a download and turns what comes back into a list of events that a test can compare as a
 * whole. A start function made by Steps opens a handle, registers a sink as the user value,
 * configures and starts it; the library then calls the sink, which stores copies under its mutex
 * and wakes the waiting test. Expected events come from small builders that fill the same fields
 * in the same way, so equality is exact. A sink has to outlive the last callback of its handle, so
 * the handle must be closed or released before the sink goes away.
 */
#pragma once
// Downloads driven through the exports against an in-process simulator: a
// sink that keeps every callback with copies of the records it was handed,
// payload builders, and a one-connection raw peer for replies the simulator
// does not make.
#include "base/download_records.h"
#include "base/net_head.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/exports_fixture.h"
#include "tools/platform-sim/download_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace download_test {

using namespace std::chrono_literals;
using exports_test::kWait;

// ---- payload building

class Bytes {
public:
    // Appends the value as it lies in memory, so Le32 yields little-endian bytes on a
    // little-endian host. Every append returns the builder, and the order of the calls is the
    // order of the fields.
    Bytes& U32(uint32_t value) { return Put(&value, sizeof(value)); }
    Bytes& Zero(size_t size) { return Fill(size, 0); }
    Bytes& Fill(size_t size, uint8_t value)
    {
        m_bytes.insert(m_bytes.end(), size, value);
        return *this;
    }
    Bytes& Put(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }
    Bytes& Put(const std::vector<uint8_t>& bytes) { return Put(bytes.data(), bytes.size()); }
    // text in a NUL-padded field of width bytes (cut to width).
    Bytes& Text(const std::string& text, size_t width)
    {
        // Taken before the resize, which adds width zero bytes; the text then overwrites the front
        // of them. "D1" in a field of 32 leaves 30 zeros, while text of 32 or more characters
        // leaves no terminator.
        const size_t at = m_bytes.size();
        m_bytes.resize(at + width, 0);
        std::memcpy(m_bytes.data() + at, text.data(), std::min(text.size(), width));
        return *this;
    }
    operator std::vector<uint8_t>() const { return m_bytes; }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

inline std::vector<uint8_t> Filled(size_t size, uint8_t value) { return std::vector<uint8_t>(size, value); }
inline std::vector<uint8_t> Le32(uint32_t value) { return Bytes().U32(value); }

// ---- callbacks

struct Event {
    char cb = 'R';              // 'R' record, 'S' sub-kind, 'W' raw
    int kind = 0;
    int sub = 0;                // sub-kind callback only
    intptr_t value = 0;         // a record argument read as a value; the raw length
    std::vector<uint8_t> bytes; // copies of the record's bytes
    bool operator==(const Event&) const = default;
};

inline void PrintTo(const Event& e, std::ostream* os)
{
    *os << e.cb << "(" << e.kind;
    if (e.cb == 'S')
        *os << "," << e.sub;
    *os << ", value " << e.value << ", " << e.bytes.size() << " bytes";
    for (size_t i = 0; i < e.bytes.size() && i < 8; ++i)
        *os << (i == 0 ? ": " : " ") << static_cast<int>(e.bytes[i]);
    *os << ")";
}

// Record events: a record of those bytes, or a value.
inline Event Rec(int kind, std::vector<uint8_t> bytes) { return Event{'R', kind, 0, 0, std::move(bytes)}; }
inline Event RecValue(int kind, intptr_t value) { return Event{'R', kind, 0, value, {}}; }
// Kind is fixed at 1 because the sink treats other kinds of this callback as end reports.
inline Event Sub(int sub, std::vector<uint8_t> bytes) { return Event{'S', 1, sub, 0, std::move(bytes)}; }
inline Event Raw(int kind, std::vector<uint8_t> bytes)
{
    const intptr_t length = static_cast<intptr_t>(bytes.size());
    return Event{'W', kind, 0, length, std::move(bytes)};
}
// End reports.
inline Event RecEnd(int result) { return result == 0 ? RecValue(3, 0) : RecValue(2, result); }
inline Event SubEnd(int result) { return Event{'S', result == 0 ? 3 : 2, -1, result, {}}; }
// The result only chooses between kinds 3 and 2, so RawEnd(6) equals RawEnd(1): a raw end report
// brings no code to compare.
inline Event RawEnd(int result) { return Event{'W', result == 0 ? 3 : 2, 0, 0, {}}; }

// How many bytes of a record to keep: by kind (record callback) or by
// sub-kind (sub-kind callback); a kind or sub-kind not named is a value.
struct Sizes {
    // A size may not exceed what the library hands over, as the sink reads that many bytes from
    // the record. A negative size means a value, like a kind that is not named.
    std::map<int, long> record{};
    std::map<int, long> sub{};
};

class Sink {
public:
    explicit Sink(Sizes sizes = {}) : m_sizes(std::move(sizes)) {}

    static void Record(int kind, const void* record, void* user)
    {
        auto* self = static_cast<Sink*>(user);
        self->Add(self->Make('R', kind, 0, record, self->m_sizes.record));
    }
    static void SubKind(int kind, int sub, const void* record, void* user)
    {
        auto* self = static_cast<Sink*>(user);
        if (kind != 1) // end reports carry the result as the record
            self->Add(Event{'S', kind, sub, SvrLinkRecordValue(record), {}});
        else
            self->Add(self->Make('S', kind, sub, record, self->m_sizes.sub));
    }
    static void RawData(int kind, const void* buffer, int length, void* user)
    {
        auto* self = static_cast<Sink*>(user);
        // The length is kept even when there is no buffer, so an end report of null and 0 becomes
        // the event RawEnd builds.
        Event e{'W', kind, 0, length, {}};
        if (buffer != nullptr && length > 0) {
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            e.bytes.assign(bytes, bytes + length);
        }
        self->Add(std::move(e));
    }

    bool WaitCount(size_t count, std::chrono::milliseconds timeout = kWait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Tests the count before sleeping, so events that came earlier are seen. It is satisfied
        // by more than count events too, and false means the time ran out; comparing the full list
        // afterwards is what catches extra events.
        return m_cond.wait_for(lock, timeout, [&] { return m_events.size() >= count; });
    }
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_events;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_events.size();
    }

private:
    Event Make(char cb, int kind, int sub, const void* record, const std::map<int, long>& sizes)
    {
        Event e{cb, kind, sub, 0, {}};
        const int key = cb == 'R' ? kind : sub;
        auto found = sizes.find(key);
        // Kinds 2 and 3 are end reports whose argument is a result and not an address, so they are
        // never copied, even if sizes names them. With sizes {1: 4}, kind 1 keeps four bytes and
        // kind 5 is read as a value.
        if (kind == 2 || kind == 3 || found == sizes.end() || found->second < 0) {
            e.value = SvrLinkRecordValue(record);
        } else if (record != nullptr) {
            const auto* bytes = static_cast<const uint8_t*>(record);
            e.bytes.assign(bytes, bytes + found->second);
        }
        return e;
    }
    void Add(Event e)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(std::move(e));
        // Notified while the lock is held: a waiter cannot return, and perhaps destroy the sink,
        // before this call is done with the condition.
        m_cond.notify_all();
    }

    Sizes m_sizes;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Event> m_events;
};

// The logged TCP requests of a kind, in order.
inline std::vector<sim::RequestRecord> TcpRequests(sim::PlatformSim& sim, uint8_t type, uint16_t command)
{
    std::vector<sim::RequestRecord> found;
    for (const sim::RequestRecord& r : sim.Directory().Requests()) {
        if (r.channel == sim::RequestRecord::Tcp && r.type == type && r.command == command)
            found.push_back(r);
    }
    return found;
}

// Restores the library's retry count when a test changed it.
class RetryCountGuard {
public:
    explicit RetryCountGuard(int count) { SVRLINK_SetRecntCount(count); }
    // Sets the fixed count 2, not the one found before, so tests that expect two attempts work
    // after it and guards do not nest.
    ~RetryCountGuard() { SVRLINK_SetRecntCount(2); }
};

// A loopback port nothing listens on (bound, then closed).
inline uint16_t UnusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A peer on 127.0.0.1 that answers every request with the same bytes: the
// request's header echoed with the reply command, result and payload given.
// For replies the simulator never makes (the status poll is always whole).
class RawReplyPeer {
public:
    RawReplyPeer(uint8_t result, std::vector<uint8_t> payload) : m_result(result), m_payload(std::move(payload))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listen, 8);
        socklen_t size = sizeof(address);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // Started last, once the socket listens and the port is known, because Serve uses the
        // members at once.
        m_thread = std::thread([this] { Serve(); });
    }
    ~RawReplyPeer()
    {
        m_stop = true;
        // The thread is joined before the listening socket is closed, as it may still be polling
        // it. Its polls last at most 100 ms, so an idle peer ends quickly.
        m_thread.join();
        ::close(m_listen);
    }
    uint16_t Port() const { return m_port; }
    int Requests() const { return m_requests.load(); }

private:
    bool ReadExact(int fd, void* data, size_t size)
    {
        auto* bytes = static_cast<uint8_t*>(data);
        size_t have = 0;
        // recv may return part of the data, so this loops; the short poll lets m_stop end a wait
        // on a silent client. A closed or failed connection gives false.
        while (have < size && !m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(fd, bytes + have, size - have, 0);
            if (n <= 0)
                return false;
            have += static_cast<size_t>(n);
        }
        return have == size;
    }
    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            _tagNetHead head{};
            // The length counts the header too. One below kNetHeadSize would wrap around in the
            // subtraction and ask for a huge body.
            if (ReadExact(fd, &head, sizeof(head)) && head.uiLength >= kNetHeadSize) {
                std::vector<uint8_t> body(head.uiLength - kNetHeadSize);
                // The body is drained before the reply, because closing a socket with unread data
                // can reset the connection and lose what was sent.
                if (body.empty() || ReadExact(fd, body.data(), body.size())) {
                    ++m_requests;
                    _tagNetHead reply{};
                    NetHeadInit(reply, head.ucType, static_cast<uint16_t>(head.usCommand + 1),
                                static_cast<uint32_t>(kNetHeadSize + m_payload.size()), nullptr, 0);
                    reply.ucResult = m_result;
                    std::vector<uint8_t> bytes = Bytes().Put(&reply, sizeof(reply)).Put(m_payload);
                    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                }
            }
            ::close(fd);
        }
    }

    uint8_t m_result;
    std::vector<uint8_t> m_payload;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

using StartFn = std::function<SVRLINK_DOWNHANDLE(Sink&)>;
using CloseFn = int (*)(SVRLINK_DOWNHANDLE);
using OpenFn = int (*)(SVRLINK_DOWNHANDLE*);
using RegFn = int (*)(SVRLINK_DOWNHANDLE, void*, SvrLinkRecordCallback);
using HandleFn = int (*)(SVRLINK_DOWNHANDLE);

// Open, record callback, configure, Start.
inline StartFn Steps(OpenFn open, RegFn reg, HandleFn start, std::function<void(SVRLINK_DOWNHANDLE)> configure = {})
{
    // Captures by value, since the returned function outlives the arguments of Steps.
    return [=](Sink& sink) {
        SVRLINK_DOWNHANDLE handle = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns one.
        EXPECT_EQ(open(&handle), 0);
        EXPECT_EQ(reg(handle, &sink, &Sink::Record), 0);
        if (configure)
            configure(handle);
        EXPECT_EQ(start(handle), 0);
        return handle;
    };
}

// The exports fixture, logged in.
class DownloadFixture : public exports_test::ExportsFixture {
protected:
    void LoginAs(uint16_t serverKind)
    {
        sim::LoginOutcome outcome;
        outcome.serverKind = serverKind;
        // The outcome has to be in place before Login, which is answered with it.
        sim.Directory().SetLoginOutcome(outcome);
        Login();
    }
};

// 32-byte device-id fields.
using exports_test::Ids;

inline std::vector<uint8_t> IdField(const std::string& id) { return Bytes().Text(id, kDownDevIdSize); }

} // namespace download_test
