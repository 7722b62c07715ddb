/*
 * Attaches two consumers to the same vehicle channel and reports how many media sessions exist
 * while both are joined. The second joins only after the first has received a frame, so it meets a
 * running stream. Each consumer counts frames under its own mutex, and the results are copied out
 * after both have been detached, then turned into lines.
 */
#include "tools/svrlink-cli/shared_channel.h"

#include "base/media_tags.h"
#include "tarvenor/video/streams/pv_data_proc.h"
#include "tarvenor/video/streams/pv_data_recv.h"
#include "tarvenor/video/streams/video_data_recv.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace cli {

namespace {

constexpr int kSubStream = 1;
constexpr auto kSharedStartWait = std::chrono::seconds(30);
constexpr auto kSharedPoll = std::chrono::milliseconds(50);

// Counts what it receives; takes the stream head before its first frame.
class CountingConsumer : public CPVDataProc {
public:
    void OnMessage(int code) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only messages arriving while Attach is in progress are kept; a later one in that window
        // replaces the earlier.
        if (m_attaching)
            m_result.messageAtAttach = code;
    }
    void OnFrame(const unsigned char*, int, uint32_t frameType, uint32_t, uint32_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Tested on each frame, so a consumer joining a running stream also takes the head before
        // counting its first frame.
        if (!GetHeadDelivered())
            DeliverHead([this](const unsigned char*, int length) { m_result.headBytes = length; });
        ++m_result.frames;
        // The comparison adds 1 for a key frame and 0 otherwise, so key frames are part of frames
        // too.
        m_result.keyFrames += frameType == kTagKeyVideo;
    }
    void SetAttaching(bool attaching)
    {
        // The lock is released before Attach is called, so OnMessage can take this non-recursive
        // mutex during the call.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_attaching = attaching;
    }
    SharedConsumerResult Result()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_result;
    }

private:
    std::mutex m_mutex;
    bool m_attaching = false;
    SharedConsumerResult m_result;
};

// Waits until done() or stop or the end; true when done() held.
template <typename Done>
bool WaitUntil(Done done, std::chrono::steady_clock::time_point end, const volatile std::sig_atomic_t& stop)
{
    // The condition is tested before stop and the deadline, so one that already holds wins even
    // when time is up.
    while (!done()) {
        if (stop != 0 || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(kSharedPoll);
    }
    return true;
}

} // namespace

SharedChannelResult RunSharedChannel(int vehicleId, int channel, int seconds, const volatile std::sig_atomic_t& stop)
{
    SharedChannelResult result;
    CVideoDataRecv* streams = CVideoDataRecv::GetInstance();
    CountingConsumer first;
    CountingConsumer second;
    first.SetAttaching(true);
    streams->Attach(vehicleId, channel, kSubStream, &first);
    first.SetAttaching(false);
    const CPVDataRecv* stream = streams->Find(vehicleId, channel, kSubStream);
    result.opened = stream != nullptr && stream->GetMediaHandle() != nullptr;
    // Without a first frame within 30 seconds the second consumer never attaches, and its result
    // keeps the defaults.
    if (result.opened &&
        WaitUntil([&] { return first.Result().frames > 0; }, std::chrono::steady_clock::now() + kSharedStartWait, stop)) {
        second.SetAttaching(true);
        streams->Attach(vehicleId, channel, kSubStream, &second);
        second.SetAttaching(false);
        // Read while both consumers are attached; after a detach the number could differ.
        result.mediaSessions = static_cast<int>(streams->GetStreamCount());
        // A condition that never holds turns this into a sleep of the given seconds that stop can
        // cut short.
        WaitUntil([] { return false; }, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), stop);
        streams->Detach(vehicleId, channel, kSubStream, &second);
    }
    // Runs even when opening failed. Both consumers are locals, so neither may remain attached
    // when the function returns.
    streams->Detach(vehicleId, channel, kSubStream, &first);
    result.consumers[0] = first.Result();
    result.consumers[1] = second.Result();
    return result;
}

std::vector<std::string> SharedChannelLines(int vehicleId, int channel, const SharedChannelResult& result)
{
    if (!result.opened)
        return {"shared channel: vehicle " + std::to_string(vehicleId) + " channel " + std::to_string(channel) +
                " could not be opened"};
    std::vector<std::string> lines;
    // Only exactly one session drops the plural: "1 media session", but "2 media sessions".
    lines.push_back("shared channel: " + std::to_string(result.mediaSessions) + " media session" +
                    (result.mediaSessions == 1 ? "" : "s") + " for 2 consumers");
    for (int i = 0; i < 2; ++i) {
        const SharedConsumerResult& consumer = result.consumers[i];
        std::string line = "shared channel consumer " + std::to_string(i + 1) + ": " +
                           std::to_string(consumer.frames) + " frames (" + std::to_string(consumer.keyFrames) +
                           " key frames) after a stream head of " + std::to_string(consumer.headBytes) + " bytes";
        // Only the second consumer's line tells what it heard on joining. The test is for
        // presence, not value, so a message code of 0 would still be printed.
        if (i == 1)
            line += consumer.messageAtAttach ? ", told message " + std::to_string(*consumer.messageAtAttach) +
                                                   " as it joined"
                                             : ", told nothing as it joined";
        lines.push_back(line);
    }
    return lines;
}

} // namespace cli
