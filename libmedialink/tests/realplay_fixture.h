/*
 * Collects what a live video session delivers so that tests can wait for it and compare it
 * afterwards. Opening a session registers a message log and a frame log on its handle; the frame
 * callback copies each buffer into the log under a mutex, while the test polls counts until they
 * are reached or time runs out. The simulator's connection records show the same session from the
 * server's side, filtered down to RTSP. Teardown closes the session before the base fixture goes
 * down.
 */
#pragma once
// Live video against the in-process platform simulator: a session opened
// through the exports, its messages and frames collected, and the RTSP
// connections the simulator's media server recorded.
#include "libmedialink/tests/media_session_fixture.h"
#include "testsupport/media_units.h"
#include "tools/platform-sim/media_server.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace realplay_test {

using namespace std::chrono_literals;

constexpr uint32_t kKeyVideo = 0x63643000;
constexpr uint32_t kVideo = 0x63643100;
constexpr uint32_t kAudio = 0x63643230;
constexpr uint32_t kCodecNotice = 1;

struct RealFrame {
    uint32_t tag = 0;
    std::vector<uint8_t> data;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    // Puts s2 in the high word, so s1 = 5 and s2 = 1 give 0x100000005. The widening must come
    // before the shift, because shifting a 32-bit value by 32 is undefined.
    uint64_t Stamp() const { return (uint64_t{s2} << 32) | s1; }
    bool IsVideo() const { return tag == kKeyVideo || tag == kVideo; }
};

class RealFrameLog {
public:
    static void Callback(const char* data, int length, uint32_t tag, uint32_t s1, uint32_t s2, void* user)
    {
        auto* log = static_cast<RealFrameLog*>(user);
        RealFrame frame;
        frame.tag = tag;
        // The bytes are copied here, so the log does not rely on the caller's buffer once the
        // callback returns.
        frame.data.assign(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
        frame.s1 = s1;
        frame.s2 = s2;
        std::lock_guard<std::mutex> guard(log->m_mutex);
        log->m_frames.push_back(std::move(frame));
    }
    // Returns a copy taken under the lock, so a test can walk it while further frames arrive; a
    // later call may return more.
    std::vector<RealFrame> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_frames;
    }
    int Count(uint32_t tag)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        int n = 0;
        for (const RealFrame& frame : m_frames)
            n += frame.tag == tag;
        return n;
    }
    // Counts afresh on each try and holds no lock between tries, so the callback can go on adding
    // frames. More than the wanted number also satisfies it.
    bool WaitFor(uint32_t tag, int times, std::chrono::milliseconds timeout = 20s)
    {
        return Eventually([&] { return Count(tag) >= times; }, timeout);
    }

private:
    std::mutex m_mutex;
    std::vector<RealFrame> m_frames;
};

// NAL units of an Annex-B run, without start codes and trailing zero bytes.
inline std::vector<std::vector<uint8_t>> RealNalUnits(const std::vector<uint8_t>& data)
{
    return media::NalPayloads(data.data(), data.size());
}

class RealPlayFixture : public media_test::MediaSimFixture {
protected:
    // The null check covers tests that never opened a session. A test that closes the handle
    // itself must also null it, or it is closed a second time here.
    void TearDown() override
    {
        if (m_handle)
            MEDIALINK_CloseRealPlay(m_handle);
        m_handle = nullptr;
        MediaSimFixture::TearDown();
    }

    // Opens a session with the message and data callbacks set.
    MEDIALINK_HANDLE Open(const char* device = "dev1", int channel = 0, int streamType = 1)
    {
        // EXPECT is used because gtest's ASSERT macros only work in functions returning void;
        // after a failure the lines below still run.
        EXPECT_EQ(MEDIALINK_OpenRealPlay(device, channel, streamType, 0, 0, &m_handle), 0);
        MEDIALINK_SetRealMsgCallBack(m_handle, &m_msgs, &media_test::MsgLog::Callback);
        MEDIALINK_SetRealDataCallBack(m_handle, &m_frames, &RealFrameLog::Callback);
        return m_handle;
    }

    sim::MediaServer& Media() { return m_sim.Media(); }
    // Keeps the server's order but drops other kinds of connection, so index 0 means the first
    // RTSP connection and not the first connection overall.
    std::vector<sim::MediaConnRecord> RtspConnections()
    {
        std::vector<sim::MediaConnRecord> out;
        for (const sim::MediaConnRecord& record : Media().Connections())
            if (record.kind == sim::MediaConnRecord::Kind::Rtsp)
                out.push_back(record);
        return out;
    }
    // Waits until the predicate holds for the n-th RTSP connection (0-based).
    template <class Pred>
    bool WaitRtsp(size_t n, Pred pred, std::chrono::milliseconds timeout = 20s)
    {
        // Each try takes a new snapshot, and the size check comes first so that the predicate
        // never sees a record that does not exist yet.
        return Eventually(
            [&] {
                const std::vector<sim::MediaConnRecord> all = RtspConnections();
                return all.size() > n && pred(all[n]);
            },
            timeout);
    }
    static int CountParameter(const sim::MediaConnRecord& record, const std::string& name)
    {
        int n = 0;
        for (const auto& parameter : record.parameters)
            n += parameter.first == name;
        return n;
    }
    static bool HasMethod(const sim::MediaConnRecord& record, const std::string& method)
    {
        for (const sim::RtspRequestRecord& request : record.requests)
            if (request.method == method)
                return true;
        return false;
    }

    MEDIALINK_HANDLE m_handle = nullptr;
    // The session holds this log's address as its user pointer. Members are destroyed after
    // TearDown has run, so the log outlives the session closed there.
    RealFrameLog m_frames;
};

} // namespace realplay_test
