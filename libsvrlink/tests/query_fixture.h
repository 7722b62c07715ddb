#pragma once
// The query exports against an in-process simulator after a login: a sink
// that records every callback, the request bodies as the server logged
// them, and helpers to build expected bodies by offset.
#include "base/query_records.h"
#include "base/session_records.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/exports_fixture.h"
#include "libsvrlink/tests/session_fixture.h"
#include "tools/platform-sim/query_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace query_test {

using session_test::Msg;
using session_test::MsgLog;

// One callback as the sink saw it: which callback, two values it took from
// its arguments, a device id (alarms) and the user value.
struct Call {
    Call(std::string w, int64_t x = 0, int64_t y = 0, std::string t = std::string(), void* u = nullptr)
        : what(std::move(w)), a(x), b(y), text(std::move(t)), user(u)
    {
    }

    std::string what;
    int64_t a = 0;
    int64_t b = 0;
    std::string text;
    void* user = nullptr;

    bool operator==(const Call& o) const { return what == o.what && a == o.a && b == o.b && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << c.what << "(" << c.a << ", " << c.b << ", '" << c.text << "')";
}

inline uint32_t FirstU32(const void* body)
{
    uint32_t v = 0;
    std::memcpy(&v, body, sizeof(v));
    return v;
}

// Reads every byte the caller may read, so a short buffer shows under the
// address sanitizer.
inline uint32_t Touch(const void* body, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += static_cast<const uint8_t*>(body)[i];
    return sum;
}

// Every callback of the queries goes here, whatever the user value.
class Sink {
public:
    static Sink& Get()
    {
        static Sink sink;
        return sink;
    }

    static void Record(const void* body, void* user) { Get().Add({"record", FirstU32(body), 0, "", user}); }
    static void Count(const void* body, void* user) { Get().Add({"count", FirstU32(body), 0, "", user}); }
    static void DevCount(const void* body, void* user) { Get().Add({"devcount", FirstU32(body), 0, "", user}); }
    static void CountValue(int count, void* user) { Get().Add({"countValue", count, 0, "", user}); }
    // A count record of three i32 (check-post and alarm queries).
    static void ThreeCounts(const void* body, void* user)
    {
        int32_t v[3];
        std::memcpy(v, body, sizeof(v));
        Get().Add({"count", v[0], v[1] * 1000 + v[2], "", user});
    }
    static void DloadTask(const void* body, void* user)
    {
        Touch(body, kDloadTaskRecordBytes);
        Get().Add({"record", FirstU32(body), 0, "", user});
    }
    static void Custom(const void* body, int length, void* user)
    {
        Touch(body, static_cast<size_t>(length));
        Get().Add({"custom", FirstU32(body), length, "", user});
    }
    static void Alarm(const _tagGPSVehicleAlarm* record, void* user)
    {
        Touch(record, sizeof(*record));
        Get().Add({"alarm", record->sAlarmType, 0, std::string(record->szDevIDNO, strnlen(record->szDevIDNO, 32)),
                   user});
    }

    void Add(Call c)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(std::move(c));
    }
    std::vector<Call> Take()
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<Call> out;
        out.swap(m_calls);
        return out;
    }

private:
    std::mutex m_lock;
    std::vector<Call> m_calls;
};

// An expected request body, written by offsets counted from the start of
// the request (the 48-byte header included).
class Body {
public:
    explicit Body(size_t total) : m_bytes(total - kNetHeadSize, 0) {}
    Body& I32(size_t offset, int32_t v) { return Put(offset, &v, sizeof(v)); }
    Body& Time(size_t offset, const SYSTEMTIME& t) { return Put(offset, &t, sizeof(t)); }
    Body& Text(size_t offset, const std::string& s) { return Put(offset, s.data(), s.size()); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    Body& Put(size_t offset, const void* data, size_t size)
    {
        EXPECT_LE(offset - kNetHeadSize + size, m_bytes.size()) << "field at " << offset;
        if (offset - kNetHeadSize + size <= m_bytes.size())
            std::memcpy(m_bytes.data() + offset - kNetHeadSize, data, size);
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

inline const SYSTEMTIME kBegin{2024, 5, 5, 3, 8, 30, 15, 250};
inline const SYSTEMTIME kEnd{2024, 5, 5, 3, 18, 0, 0, 0};
inline const std::string kLongId = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 characters

inline std::vector<uint8_t> U32Bytes(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof(v));
    }
    return out;
}

// bytes zero-extended (or cut) to size.
inline std::vector<uint8_t> Sized(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

class QueryFixture : public exports_test::ExportsFixture {
protected:
    void TearDown() override
    {
        Sink::Get().Take();
        ExportsFixture::TearDown();
    }

    sim::QueryServer& Queries() { return sim.Queries(); }

    // Type-4 requests of command logged so far, in order.
    std::vector<sim::RequestRecord> Logged(uint16_t command)
    {
        std::vector<sim::RequestRecord> out;
        for (const sim::RequestRecord& r : sim.Directory().Requests())
            if (r.channel == sim::RequestRecord::Tcp && r.type == kNetTypeQuery && r.command == command)
                out.push_back(r);
        return out;
    }

    // Waits until the query's connections are closed by the client.
    bool NoOpenConnections()
    {
        return exports_test::Eventually([&] { return Queries().OpenConnections() == 0; });
    }

    MsgLog msgs;
};

} // namespace query_test
