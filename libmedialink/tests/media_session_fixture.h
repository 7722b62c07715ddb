/*
 * Gives each derived test a running simulator, a library initialised against it and ways to look
 * at both ends. The simulator has to start first, because its directory port is needed to point
 * the library at it, and it stops last. Messages from a session end up in a MsgLog, which tests
 * poll; what the client sent is read back from the records the simulated servers keep. A derived
 * fixture calls SetUp here before its own steps and TearDown here after them.
 */
#pragma once
// Media sessions against an in-process platform simulator: the library is
// initialised per test, pointed at the simulator's directory server, and the
// sessions' messages are collected for the assertions.
#include "libmedialink/medialink.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace media_test {

using namespace std::chrono_literals;

// Register Callback with the address of the MsgLog as user pointer. Each access takes the mutex,
// since messages can arrive while the test thread reads.
class MsgLog {
public:
    static void Callback(int message, void* user) { static_cast<MsgLog*>(user)->Add(message); }

    void Add(int message)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(message);
    }
    // Returns a copy, so the caller can walk it without the lock while more messages come in.
    std::vector<int> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }
    int Count(int message)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), message));
    }
    // Counts what has arrived since the last Clear, including messages from before the call. To
    // wait for a further one, pass a higher count or clear first. The lock is held just for each
    // count, so the callback can add between polls.
    bool WaitFor(int message, int times = 1, std::chrono::milliseconds timeout = 20s)
    {
        return Eventually([&] { return Count(message) >= times; }, timeout);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_messages;
};

class MediaSimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.Start());
        ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
        MEDIALINK_SetDirSvr("127.0.0.1", m_sim.DirectoryPort());
        MEDIALINK_SetSession("media-test-session");
    }
    void TearDown() override
    {
        // The library goes first, so that its sessions close while their server is still there.
        MEDIALINK_UnInitialize();
        m_sim.Stop();
    }

    sim::DirectoryServer& Dir() { return m_sim.Directory(); }
    sim::MediaServer& Media() { return m_sim.Media(); }
    // The "@@@" media connections the media server accepted.
    std::vector<sim::MediaConnRecord> ConnRecords()
    {
        std::vector<sim::MediaConnRecord> out;
        for (sim::MediaConnRecord& record : Media().Connections())
            if (record.kind == sim::MediaConnRecord::Kind::Conn)
                out.push_back(std::move(record));
        return out;
    }
    // The frames of one type the client sent on connection index.
    std::vector<sim::MediaClientFrame> ClientFrames(size_t index, uint8_t type)
    {
        // The index counts the connections of kind Conn, not all that the media server accepted.
        // An index past the end gives an empty list, so a test can poll before the connection
        // exists.
        std::vector<sim::MediaClientFrame> out;
        const auto records = ConnRecords();
        if (index < records.size())
            for (const sim::MediaClientFrame& frame : records[index].frames)
                if (frame.type == type)
                    out.push_back(frame);
        return out;
    }
    // Media address requests (type 3, command 1) the directory server received.
    int AddressRequests()
    {
        int count = 0;
        for (const sim::RequestRecord& record : Dir().Requests())
            if (record.valid && record.type == 3 && record.command == 1)
                ++count;
        return count;
    }
    // Uses the same filter as AddressRequests but keeps the records, for tests that look into the
    // requests. The two conditions have to stay alike, or count and list disagree.
    std::vector<sim::RequestRecord> AddressRequestRecords()
    {
        std::vector<sim::RequestRecord> out;
        for (const sim::RequestRecord& record : Dir().Requests())
            if (record.valid && record.type == 3 && record.command == 1)
                out.push_back(record);
        return out;
    }

    sim::PlatformSim m_sim;
    MsgLog m_msgs;
};

} // namespace media_test
