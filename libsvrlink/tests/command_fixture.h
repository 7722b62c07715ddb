#pragma once
// Device commands through the exports against an in-process platform
// simulator: logged in, the command manager working, the tick clock held by
// hand, the result messages collected by sinks.
#include "base/command_records.h"
#include "base/md5_digest.h"
#include "libsvrlink/command/mng_cmd_mgr.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/exports_fixture.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/command_peer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace command_test {

using exports_test::Eventually;
using namespace std::chrono_literals;

// Collects result messages; copies each record at delivery.
class MsgSink {
public:
    struct Entry {
        _tagMngCmdMsg copy{};
        _tagMngCmdMsg* msg = nullptr;
        bool released = false;
    };

    static void Callback(_tagMngCmdMsg* msg, void* user) { static_cast<MsgSink*>(user)->Add(msg); }

    void Add(_tagMngCmdMsg* msg)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.push_back(Entry{*msg, msg, false});
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries.size();
    }
    bool WaitCount(size_t count) { return Eventually([&] { return Count() >= count; }); }
    Entry Get(size_t i)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries.at(i);
    }
    Entry Last()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries.back();
    }
    // Releases message i through the export (once).
    int Release(size_t i)
    {
        _tagMngCmdMsg* msg = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            Entry& e = m_entries.at(i);
            if (e.released)
                return 1;
            e.released = true;
            msg = e.msg;
        }
        return SVRLINK_MCReleaseMsg(msg);
    }
    void ReleaseAll()
    {
        for (size_t i = 0; i < Count(); ++i)
            Release(i);
    }

private:
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// Texts and blocks behind message values.
inline std::string TextAt(intptr_t value)
{
    return value == 0 ? std::string("<null>") : std::string(reinterpret_cast<const char*>(value));
}
inline std::vector<uint8_t> BlockAt(intptr_t value, size_t size)
{
    const auto* p = reinterpret_cast<const uint8_t*>(value);
    return p == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(p, p + size);
}
// size bytes counting up from seed.
inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(seed + i);
    return out;
}
inline std::string Md5(const char* text)
{
    return CMd5Digest(text).HexText();
}

class CommandFixture : public exports_test::ExportsFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ExportsFixture::SetUp());
        SVRLINK_SetRecntCount(2);
        if (m_login) {
            ASSERT_NO_FATAL_FAILURE(Login());
        }
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        SVRLINK_MCRegMsgCB(&mgrSink, &MsgSink::Callback);
    }
    void TearDown() override
    {
        SVRLINK_MCRegMsgCB(nullptr, nullptr);
        SVRLINK_MCStopWork();
        cmdSink.ReleaseAll();
        mgrSink.ReleaseAll();
        EXPECT_EQ(Mgr().CommandCount(), 0u) << "a command outlived its test";
        EXPECT_EQ(Mgr().MessageCount(), 0u);
        SVRLINK_SetRecntCount(2);
        ExportsFixture::TearDown();
    }

    static CIMngCmdMgr& Mgr() { return CIMngCmdMgr::Instance(); }
    sim::CommandPeer& Peer() { return sim.Commands(); }

    // Moves the clock by ms (at least one tick period) and waits until the
    // manager has run a tick at the new time.
    void Step(uint32_t ms)
    {
        ASSERT_GE(ms, CIMngCmdMgr::kTickMs);
        const uint64_t before = Mgr().TickCount();
        ticks.Advance(ms);
        ASSERT_TRUE(Eventually([&] { return Mgr().TickCount() > before; }));
    }

    // The datagrams of type/command the server logged, in order.
    std::vector<sim::RequestRecord> Logged(uint8_t type, uint16_t command)
    {
        std::vector<sim::RequestRecord> out;
        for (const sim::RequestRecord& r : sim.Directory().Requests())
            if (r.valid && r.channel == sim::RequestRecord::Udp && r.type == type && r.command == command)
                out.push_back(r);
        return out;
    }
    bool WaitLogged(uint8_t type, uint16_t command, size_t count = 1)
    {
        return Eventually([&] { return Logged(type, command).size() >= count; });
    }

    static sim::CommandAnswer Answer(uint8_t result, std::vector<uint8_t> payload)
    {
        sim::CommandAnswer a;
        a.result = result;
        a.defaultPayload = false;
        a.payload = std::move(payload);
        return a;
    }
    static sim::CommandAnswer Drop()
    {
        sim::CommandAnswer a;
        a.drop = true;
        return a;
    }

    // Lets the worker pass a few receive waits (for assertions that nothing came).
    static void Settle() { std::this_thread::sleep_for(600ms); }
    // Waits until the manager has handled (taken or dropped) count datagrams more than before.
    bool WaitDatagrams(uint64_t before, uint64_t count = 1)
    {
        return Eventually([&] { return Mgr().DatagramCount() >= before + count; });
    }

    bool m_login = true;
    platform::ScopedManualTicks ticks{5000};
    MsgSink cmdSink;
    MsgSink mgrSink;
};

} // namespace command_test
