/*
 * Runs one live video session from open to close and reports how it went. The media library hands
 * pictures to CountingTarget and messages to OnLiveMessage, while RunLiveVideo polls the count and
 * the clock. Both receivers are locals of RunLiveVideo, so the session is closed before they go
 * out of scope.
 */
#include "tools/svrlink-cli/live_video.h"

#include "base/file_name_part.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace cli {

namespace {

constexpr auto kStartWait = std::chrono::seconds(30);
constexpr auto kLivePoll = std::chrono::milliseconds(50);

// A render target without a window that counts the decoded pictures.
class CountingTarget : public AVDEC_RenderTarget {
public:
    void Present(const PLAYCORE_PICTURE&) override
    {
        // Pictures may arrive on another thread than the one that polls Count and First, so both
        // fields sit behind the mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count++ == 0)
            m_first = std::chrono::steady_clock::now();
    }
    int Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    // Has a meaning only once Count is above 0, as the time is set by the first picture.
    std::chrono::steady_clock::time_point First()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_first;
    }

private:
    std::mutex m_mutex;
    int m_count = 0;
    std::chrono::steady_clock::time_point m_first;
};

struct SessionMessages {
    std::mutex mutex;
    bool running = false;
    int last = 1;
};

void OnLiveMessage(int message, void* user)
{
    auto* messages = static_cast<SessionMessages*>(user);
    std::lock_guard<std::mutex> lock(messages->mutex);
    messages->last = message;
    // running stays true once message 0 has come; later messages change only last.
    if (message == 0)
        messages->running = true;
}

} // namespace

LiveVideoResult RunLiveVideo(const MedialinkApi& api, const std::string& device, int channel, int seconds,
                             const std::string& outDir, const volatile std::sig_atomic_t& stop)
{
    LiveVideoResult result;
    CountingTarget target;
    SessionMessages messages;
    MEDIALINK_HANDLE handle = nullptr;
    // A failed open returns the defaults: no pictures and last message 1.
    if (api.OpenRealPlay(device.c_str(), channel, 1, 0, 0, &handle) != 0 || handle == nullptr)
        return result;
    // Set before the start, so that the first messages are not missed.
    api.SetRealMsgCallBack(handle, &messages, OnLiveMessage);
    if (api.StartRealPlay(handle, &target, 2) == 0) {
        // Up to the first picture, then the measured time.
        const auto startEnd = std::chrono::steady_clock::now() + kStartWait;
        while (stop == 0 && target.Count() == 0 && std::chrono::steady_clock::now() < startEnd)
            std::this_thread::sleep_for(kLivePoll);
        if (target.Count() > 0) {
            // Time spent waiting for the first picture is not measured. If it comes after 4 s and
            // seconds is 10, the loop ends about 14 s after the start.
            const auto measureEnd = target.First() + std::chrono::seconds(seconds);
            while (stop == 0 && std::chrono::steady_clock::now() < measureEnd)
                std::this_thread::sleep_for(kLivePoll);
            result.pictures = target.Count();
            // The real elapsed time is used, so the frame rate also holds when stop cut the run
            // short.
            result.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - target.First()).count();
            const std::string path =
                outDir + "/live-" + FileNamePart(device.c_str()) + "-" + std::to_string(channel) + ".jpg";
            std::error_code error;
            // The capture needs the session still playing, so it comes before the stop. On failure
            // file_size returns a huge value that passes the size test, which is why error is
            // tested after it.
            if (api.CaptureJPEG(handle, path.c_str()) == 0 && std::filesystem::file_size(path, error) > 0 && !error)
                result.snapshot = path;
        }
        api.StopRealPlay(handle);
    }
    api.CloseRealPlay(handle);
    std::lock_guard<std::mutex> lock(messages.mutex);
    result.running = messages.running;
    result.lastMessage = messages.last;
    return result;
}

} // namespace cli
