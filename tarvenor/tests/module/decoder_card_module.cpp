// A decoder-card library for the host's tests: it answers with the devices
// and channel counts a test configures, gives handles that name what they
// are (device 101.., channel device * 100 + channel + 1), logs every call as
// one line and keeps the last picture it was given. A test that loads the
// same file reads the log and the picture through the TestCard_* functions,
// and can hold the next picture input until it releases it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#define CARD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct CardState {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;
    std::vector<int> channelCounts = {8};
    int openChannelResult = 0;
    std::vector<unsigned char> lastInput;
    bool holdInput = false;
    bool inputHeld = false;
};

CardState& State()
{
    static CardState state;
    return state;
}

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(State().mutex);
    State().log.emplace_back(line);
}

} // namespace

CARD_EXPORT int LO_Initialize(int a, int b)
{
    Log("Initialize %d %d", a, b);
    return 0;
}

CARD_EXPORT int LO_UnInitialize()
{
    Log("UnInitialize");
    return 0;
}

CARD_EXPORT int LO_Dec_GetDeviceCount(int* count)
{
    int devices = 0;
    {
        std::lock_guard<std::mutex> guard(State().mutex);
        devices = static_cast<int>(State().channelCounts.size());
    }
    *count = devices;
    Log("GetDeviceCount %d", devices);
    return 0;
}

CARD_EXPORT int LO_Dec_GetDeviceInfomation(int index, int* info1, int* info2, int* channelCount, int* info4,
                                           void* reserved)
{
    int channels = 0;
    {
        std::lock_guard<std::mutex> guard(State().mutex);
        if (index >= 0 && static_cast<size_t>(index) < State().channelCounts.size())
            channels = State().channelCounts[static_cast<size_t>(index)];
    }
    *info1 = 7;
    *info2 = 9;
    *channelCount = channels;
    *info4 = 11;
    Log("GetDeviceInfomation %d %s", index, reserved == nullptr ? "null" : "set");
    return 0;
}

CARD_EXPORT int LO_Dec_OpenDevice(long* deviceHandle, int index)
{
    *deviceHandle = 101 + index;
    Log("OpenDevice %d", index);
    return 0;
}

CARD_EXPORT int LO_Dec_CloseDevice(long deviceHandle)
{
    Log("CloseDevice %ld", deviceHandle);
    return 0;
}

CARD_EXPORT int LO_Dec_OpenChannel(long* channelHandle, long deviceHandle, int channel, int splitCount, int height,
                                   int width, int frameRate)
{
    int result = 0;
    {
        std::lock_guard<std::mutex> guard(State().mutex);
        result = State().openChannelResult;
    }
    if (result == 0)
        *channelHandle = deviceHandle * 100 + channel + 1;
    Log("OpenChannel %ld %d split %d %dx%d %d", deviceHandle, channel, splitCount, width, height, frameRate);
    return result;
}

CARD_EXPORT int LO_Dec_CloseChannel(long channelHandle)
{
    Log("CloseChannel %ld", channelHandle);
    return 0;
}

CARD_EXPORT int LO_Dec_InputData(long channelHandle, int subPicture, const unsigned char* buffer, int size)
{
    Log("InputData %ld sub %d size %d", channelHandle, subPicture, size);
    std::unique_lock<std::mutex> lock(State().mutex);
    State().lastInput.assign(buffer, buffer + size);
    if (State().holdInput) {
        State().inputHeld = true;
        State().changed.notify_all();
        State().changed.wait(lock, [] { return !State().holdInput; });
        State().inputHeld = false;
        // The buffer must still be the host's, unchanged, after the wait.
        const bool intact = std::memcmp(State().lastInput.data(), buffer, static_cast<size_t>(size)) == 0;
        State().log.emplace_back(intact ? "InputData end" : "InputData end, buffer changed");
    }
    return 0;
}

// ---- For the tests.

// Device count and the channel count of each device; forgets the log.
CARD_EXPORT void TestCard_Configure(int deviceCount, const int* channelCounts, int openChannelResult)
{
    std::lock_guard<std::mutex> guard(State().mutex);
    State().channelCounts.assign(channelCounts, channelCounts + deviceCount);
    State().openChannelResult = openChannelResult;
    State().log.clear();
    State().lastInput.clear();
}

// Calls sink once per logged line, in order; then forgets them.
CARD_EXPORT void TestCard_TakeLog(void (*sink)(const char* line, void* user), void* user)
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> guard(State().mutex);
        lines.swap(State().log);
    }
    for (const std::string& line : lines)
        sink(line.c_str(), user);
}

// Copies the last picture given (at most size bytes); its length.
CARD_EXPORT int TestCard_CopyLastInput(unsigned char* out, int size)
{
    std::lock_guard<std::mutex> guard(State().mutex);
    const int length = static_cast<int>(State().lastInput.size());
    std::memcpy(out, State().lastInput.data(), static_cast<size_t>(std::min(length, size)));
    return length;
}

// With 1 the next inputs wait inside the library until 0 is given.
CARD_EXPORT void TestCard_HoldInput(int hold)
{
    std::lock_guard<std::mutex> guard(State().mutex);
    State().holdInput = hold != 0;
    State().changed.notify_all();
}

// Waits (at most ms) until an input waits; 1 when one does.
CARD_EXPORT int TestCard_WaitInputHeld(int ms)
{
    std::unique_lock<std::mutex> lock(State().mutex);
    return State().changed.wait_for(lock, std::chrono::milliseconds(ms), [] { return State().inputHeld; }) ? 1 : 0;
}
