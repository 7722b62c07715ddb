/*
 * Copies decoded pictures of view cells to a decoder card through entry points looked up at run
 * time. Initialize loads the library and fills the device table; OnDecodedPicture then asks
 * FindTarget for a device and channel, opens that channel on demand, packs the three planes into
 * one buffer and hands it to the card. The device table and the entry points are shared under
 * m_cardLock. ClearDevices, FindTarget, OpenChannel and CloseChannel take no lock themselves and
 * rely on the caller holding it.
 */
#include "tarvenor/video/decoder_card/plugin_other.h"

#include "base/log_writer.h"
#include "base/tick.h"
#include "controls/base/deskbase_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/video/decoder_card/card_output_map.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <new>

std::atomic<bool> CPluginOther::s_copying{false};

namespace {

constexpr int kCardLogLevel = 2;
// The split counts FindTarget can map. With another setting value it finds no target and the card
// gets no pictures.
constexpr int kCardSplitSingle = 1;
constexpr int kCardSplitFour = 4;

int CardSetting(int id)
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id);
}

// A missing entry point counts as result 1, which OpenChannel treats as a failure. Output
// arguments then stay untouched, so callers preset them.
template <typename Fn, typename... Args>
int CallCardEntry(Fn entry, Args... args)
{
    return entry != nullptr ? entry(args...) : 1;
}

// Clears a flag when it goes.
class CardCopyingFlag {
public:
    explicit CardCopyingFlag(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~CardCopyingFlag() { m_flag = false; }
    // A copy would clear the flag at its own end while the first holder is still copying.
    CardCopyingFlag(const CardCopyingFlag&) = delete;
    CardCopyingFlag& operator=(const CardCopyingFlag&) = delete;

private:
    std::atomic<bool>& m_flag;
};

} // namespace

CPluginOther::CPluginOther() : m_programFolder(GetExeDirW()) {}

// The slash is added only when missing, because GetPluginPath joins folder and module name
// directly. An empty folder stays empty, so the module name is then used as it stands.
CPluginOther::CPluginOther(std::wstring programFolder) : m_programFolder(std::move(programFolder))
{
    if (!m_programFolder.empty() && m_programFolder.back() != L'/')
        m_programFolder += L'/';
}

// The card is shut down here because a base class destructor can no longer reach this class's
// overrides. The devices are closed first, while the entry points are still set.
CPluginOther::~CPluginOther()
{
    CloseAllDevices();
    ReleaseExports();
}

std::wstring CPluginOther::GetPluginPath() const
{
    return m_programFolder + platform::Utf8ToWide(kDecoderCardModule);
}

bool CPluginOther::IsPluginPresent() const
{
    // With the error_code overload a path that can't be examined counts as absent instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(platform::WideToUtf8(GetPluginPath()), error);
}

int CPluginOther::Load(const std::wstring& path)
{
    // Zeroed so that an old error number is not logged as this load's.
    errno = 0;
    CPluginEntity::Load(path);
    if (!IsLoaded()) {
        // Kept before the path conversion and the logging, since either may change errno.
        const int error = errno;
        CLogWriter::Write(CLogWriter::GetInstance(), kCardLogLevel, "%s Err:%d", platform::WideToUtf8(path).c_str(),
                          error);
        return -1;
    }
    return 0;
}

// The strings must match the library's symbol names letter by letter. The result is 0 whatever was
// found; CallCardEntry deals with entries that are null.
int CPluginOther::ResolveExports()
{
    m_initialize = Function<LO_InitializeFn>("LO_Initialize");
    m_unInitialize = Function<LO_UnInitializeFn>("LO_UnInitialize");
    m_getDeviceCount = Function<LO_Dec_GetDeviceCountFn>("LO_Dec_GetDeviceCount");
    m_getDeviceInfomation = Function<LO_Dec_GetDeviceInfomationFn>("LO_Dec_GetDeviceInfomation");
    m_openDevice = Function<LO_Dec_OpenDeviceFn>("LO_Dec_OpenDevice");
    m_closeDevice = Function<LO_Dec_CloseDeviceFn>("LO_Dec_CloseDevice");
    m_openChannel = Function<LO_Dec_OpenChannelFn>("LO_Dec_OpenChannel");
    m_closeChannel = Function<LO_Dec_CloseChannelFn>("LO_Dec_CloseChannel");
    m_inputData = Function<LO_Dec_InputDataFn>("LO_Dec_InputData");
    return 0;
}

int CPluginOther::ReleaseExports()
{
    m_initialize = nullptr;
    m_unInitialize = nullptr;
    m_getDeviceCount = nullptr;
    m_getDeviceInfomation = nullptr;
    m_openDevice = nullptr;
    m_closeDevice = nullptr;
    m_openChannel = nullptr;
    m_closeChannel = nullptr;
    m_inputData = nullptr;
    return 0;
}

// Assigning a fresh Device frees its picture buffers but only forgets the handles, so open devices
// must be closed before this.
void CPluginOther::ClearDevices()
{
    for (Device& device : m_devices)
        device = Device();
    m_deviceCount = 0;
}

void CPluginOther::Initialize()
{
    std::lock_guard<std::mutex> guard(m_cardLock);
    // Handles of a library loaded before mean nothing to the one loaded now.
    ClearDevices();
    Load(GetPluginPath());
    if (!IsLoaded())
        return;
    CallCardEntry(m_initialize, 0, 0);
    // Stays 0 when the entry is missing, which leaves the card without devices.
    int count = 0;
    CallCardEntry(m_getDeviceCount, &count);
    // The count bounds every loop over m_devices, so a reported 6 becomes 4 and a negative one 0.
    m_deviceCount = std::clamp(count, 0, kMaxDevices);
    const int splitCount = CardSetting(INI_ID_PARTITION_KT);
    for (int i = 0; i < m_deviceCount; ++i) {
        Device& device = m_devices[i];
        CallCardEntry(m_getDeviceInfomation, i, &device.info1, &device.info2, &device.channelCount, &device.info4,
                  static_cast<void*>(nullptr));
        // Channel numbers index arrays of kMaxChannels entries, so a reported 16 is cut to 8.
        device.channelCount = std::clamp(device.channelCount, 0, kMaxChannels);
        device.splitCount = splitCount;
        device.frameRate = kFrameRate;
        // A device whose handle stays 0 keeps its place in the table; CloseAllDevices skips it.
        CallCardEntry(m_openDevice, &device.deviceHandle, i);
    }
    CLogWriter::Write(CLogWriter::GetInstance(), kCardLogLevel, "[Decode Card]Init Suc. Count:%d", m_deviceCount);
}

// The order matters: device handles are closed first, then the library is ended, then unloaded,
// because the first two steps call into the loaded module.
void CPluginOther::CloseAllDevices()
{
    std::lock_guard<std::mutex> guard(m_cardLock);
    for (int i = 0; i < m_deviceCount; ++i)
        if (m_devices[i].deviceHandle != 0)
            CallCardEntry(m_closeDevice, m_devices[i].deviceHandle);
    ClearDevices();
    UnInitialize();
    Unload();
}

// Takes no lock: CloseAllDevices calls it while holding m_cardLock, and a std::mutex can't be
// locked twice by one thread.
int CPluginOther::UnInitialize()
{
    return CallCardEntry(m_unInitialize);
}

int CPluginOther::GetDeviceCount()
{
    std::lock_guard<std::mutex> guard(m_cardLock);
    return m_deviceCount;
}

// The assignment calls don't take m_cardLock. FindTarget reads the assignments only with split
// count 1; with four the view layout decides.
void CPluginOther::OpenCellChannel(int pageId, int cell)
{
    m_assignments.Open(pageId, cell);
}

void CPluginOther::CloseCellChannel(int pageId, int cell)
{
    m_assignments.Close(pageId, cell);
}

void CPluginOther::SwapCells(int pageA, int cellA, int pageB, int cellB)
{
    m_assignments.Swap(pageA, cellA, pageB, cellB);
}

int CPluginOther::GetAssignmentCount()
{
    return m_assignments.Count();
}

std::wstring CPluginOther::GetAssignmentText(int row, int column)
{
    return m_assignments.Text(row, column);
}

// The split count is passed to the card only when a channel opens, so a new value takes effect by
// closing the channels.
void CPluginOther::ApplySplitCount()
{
    std::lock_guard<std::mutex> guard(m_cardLock);
    const int splitCount = CardSetting(INI_ID_PARTITION_KT);
    for (int i = 0; i < m_deviceCount; ++i) {
        m_devices[i].splitCount = splitCount;
        for (int channel = 0; channel < kMaxChannels; ++channel)
            CloseChannel(m_devices[i], channel);
    }
}

// On false the target may be partly filled and must not be used.
bool CPluginOther::FindTarget(int pageId, int cell, Target& target)
{
    if (m_deviceCount <= 0)
        return false;
    int output = 0;
    // Device 0 speaks for all, as Initialize and ApplySplitCount give every device the same split
    // count.
    const int splitCount = m_devices[0].splitCount;
    if (splitCount == kCardSplitSingle) {
        const std::optional<int> assigned = m_assignments.OutputOf(pageId, cell);
        if (!assigned)
            return false;
        output = *assigned;
        target.subPicture = 0;
    } else if (splitCount == kCardSplitFour) {
        const std::optional<CardOutput> four =
            FourPictureOutput(CardSetting(INI_ID_CLIENT_LAYOUT_VIEWMODE), pageId, cell);
        if (!four)
            return false;
        output = four->output;
        target.subPicture = four->subPicture;
    } else {
        return false;
    }
    int channelCounts[kMaxDevices] = {};
    for (int i = 0; i < m_deviceCount; ++i)
        channelCounts[i] = m_devices[i].channelCount;
    const std::optional<CardChannel> located = LocateOutput(output, channelCounts, m_deviceCount);
    if (!located)
        return false;
    target.device = located->device;
    target.channel = located->channel;
    return true;
}

// Handle 0 marks a closed channel, so closing one twice or one that never opened does nothing on
// the card. The stored picture size and last input tick stay.
void CPluginOther::CloseChannel(Device& device, int channel)
{
    if (device.channelHandle[channel] != 0)
        CallCardEntry(m_closeChannel, device.channelHandle[channel]);
    device.channelHandle[channel] = 0;
    for (auto& buffer : device.buffers[channel])
        buffer.reset();
    device.bufferSize[channel] = 0;
}

void CPluginOther::OpenChannel(Device& device, int channel, int width, int height)
{
    device.pictureWidth[channel] = width;
    device.pictureHeight[channel] = height;
    // One full luminance plane plus two quarter-size planes: 1920 x 1080 gives 3110400 bytes. The
    // product is formed in 64 bits, as 40000 x 40000 would overflow an int; sizes beyond INT_MAX
    // are refused because bufferSize is an int.
    const long long size = static_cast<long long>(width) * height * 3 / 2;
    if (size <= 0 || size > INT_MAX)
        return;
    device.bufferSize[channel] = static_cast<int>(size);
    long handle = 0;
    // The entry takes the height before the width.
    const int result = CallCardEntry(m_openChannel, &handle, device.deviceHandle, channel, device.splitCount, height,
                                 width, device.frameRate);
    CLogWriter::Write(CLogWriter::GetInstance(), kCardLogLevel, "%d %d %d %d %d", channel, device.splitCount, height,
                      width, device.frameRate);
    // The channel handle stays 0 here, so the next picture for this channel tries to open it
    // again.
    if (handle == 0 || result != 0)
        return;
    device.channelHandle[channel] = handle;
    const int buffers = device.splitCount == kCardSplitFour ? kBuffersPerChannel : 1;
    for (int i = 0; i < buffers; ++i) {
        // A failed allocation gives null instead of an exception in the decoder thread;
        // CloseChannel then gives back the card channel and the buffers already made.
        device.buffers[channel][i].reset(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
        if (!device.buffers[channel][i]) {
            CloseChannel(device, channel);
            return;
        }
    }
}

void CPluginOther::OnDecodedPicture(int pageId, int cell, const unsigned char* lumaPlane, int lumaStride,
                                    const unsigned char* chromaPlaneA, const unsigned char* chromaPlaneB,
                                    int chromaStride, int width, int height)
{
    if (lumaPlane == nullptr || chromaPlaneA == nullptr || chromaPlaneB == nullptr || width <= 0 || height <= 0)
        return;
    // Held to the end, including the card's input call, so pictures of different cells go to the
    // card one after another.
    std::lock_guard<std::mutex> guard(m_cardLock);
    if (!IsLoaded())
        return;
    Target target;
    if (!FindTarget(pageId, cell, target))
        return;
    Device& device = m_devices[target.device];
    const int channel = target.channel;
    const bool sameSize = device.pictureWidth[channel] == width && device.pictureHeight[channel] == height;
    if (device.channelHandle[channel] != 0 && !sameSize) {
        // A new picture size reopens the channel only after the card had no
        // input for the wait of setting 153; until then it gets nothing.
        const int waitSeconds = CardSetting(INI_ID_WAIT_TIME_KT);
        // A setting of 5 waits 5000 ticks. Dropped pictures don't renew lastInputTick, so the wait
        // can run out while they keep coming. With 0 the channel is not closed for a new size.
        if (waitSeconds != 0 && IsTimeElapsed(device.lastInputTick[channel], static_cast<uint32_t>(waitSeconds) * 1000u))
            CloseChannel(device, channel);
    }
    if (device.channelHandle[channel] == 0)
        OpenChannel(device, channel, width, height);
    // Catches both a failed open and a size still waiting for its reopen. The buffer fits only the
    // stored size, so a larger picture would run past its end.
    if (device.channelHandle[channel] == 0 || device.pictureWidth[channel] != width ||
        device.pictureHeight[channel] != height)
        return;

    CardCopyingFlag copying(s_copying);
    device.lastInputTick[channel] = platform::GetTickCount();
    unsigned char* out = device.buffers[channel][0].get();
    // Rows are packed without the stride's padding: width 1920 with stride 2048 leaves out 128
    // bytes a row.
    for (int row = 0; row < height; ++row, out += width)
        std::memcpy(out, lumaPlane + static_cast<ptrdiff_t>(row) * lumaStride, static_cast<size_t>(width));
    // Halves round down, so the copy fits the allocation: 5 x 3 writes 15 + 2 + 2 = 19 bytes into
    // 22.
    const int chromaWidth = width / 2;
    const int chromaRows = height / 2;
    // Plane B goes before plane A, directly behind the luminance; the other order would swap the
    // two colour planes.
    for (const unsigned char* plane : {chromaPlaneB, chromaPlaneA})
        for (int row = 0; row < chromaRows; ++row, out += chromaWidth)
            std::memcpy(out, plane + static_cast<ptrdiff_t>(row) * chromaStride, static_cast<size_t>(chromaWidth));
    CallCardEntry(m_inputData, device.channelHandle[channel], target.subPicture,
              static_cast<const unsigned char*>(device.buffers[channel][0].get()), device.bufferSize[channel]);
}
