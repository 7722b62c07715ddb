/*
 * Keeps one block of bytes per device and serves it over a data connection as a script of numbered
 * pieces. Text from DemoParamFileText goes in through Set, and ScriptFor later looks the device up
 * by the identifier inside the session request and cuts its bytes into records. The file map, the
 * piece size and the fetch count share one mutex, which every store method takes, so files and
 * piece size may change between fetches.
 */
#include "tools/platform-sim/param_files.h"

#include "base/session_records.h"
#include "base/transfer_records.h"
#include "tools/platform-sim/fleet.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// The demo gives files to this many devices at most (a fleet of 100,000
// vehicles would otherwise hold tens of megabytes of them).
constexpr size_t kDemoParamFileDevices = 1000;

// The length is bounded by the field, since an identifier that fills it completely leaves no room
// for a terminating zero.
std::string ParamFileDevice(const _tagSessionParams& params)
{
    return std::string(params.szDevIDNO, strnlen(params.szDevIDNO, sizeof(params.szDevIDNO)));
}

} // namespace

void ParamFileStore::Set(const std::string& device, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_files[device] = std::move(bytes);
}

std::optional<std::vector<uint8_t>> ParamFileStore::Get(const std::string& device) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_files.find(device);
    if (found == m_files.end())
        return std::nullopt;
    // Copied while the lock is held, so the caller's bytes stay as they are when a later Set
    // replaces the file.
    return found->second;
}

std::vector<std::string> ParamFileStore::Devices() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<std::string> devices;
    for (const auto& entry : m_files)
        devices.push_back(entry.first);
    return devices;
}

void ParamFileStore::SetPieceBytes(size_t bytes)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A piece size of 0 would keep the offset loop in ScriptFor from ever advancing.
    m_pieceBytes = std::max<size_t>(bytes, 1);
}

int ParamFileStore::Fetches() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_fetches;
}

std::optional<DataScript> ParamFileStore::ScriptFor(uint8_t type, uint16_t command,
                                                    const std::vector<uint8_t>& payload)
{
    // The size check must come before the copy below; bytes after the structure are ignored.
    if (type != kNetTypeData || command != kDataCmdRecvConnect || payload.size() < sizeof(_tagSessionParams))
        return std::nullopt;
    _tagSessionParams params;
    std::memcpy(&params, payload.data(), sizeof(params));
    if (params.uiKind != kRecvKindDevCfg)
        return std::nullopt;
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_files.find(ParamFileDevice(params));
    if (found == m_files.end())
        return std::nullopt;
    // Counts scripts handed out, whether or not the client reads them to the end.
    ++m_fetches;
    const std::vector<uint8_t>& file = found->second;
    DataScript script;
    // A file of 200 bytes with pieces of 96 gives offsets 0, 96 and 192 with lengths 96, 96 and 8.
    // An empty file gives no record, only the end.
    for (size_t offset = 0; offset < file.size(); offset += m_pieceBytes) {
        const size_t length = std::min(m_pieceBytes, file.size() - offset);
        const auto begin = file.begin() + static_cast<std::ptrdiff_t>(offset);
        script.Record(static_cast<uint32_t>(offset), kDevCfgRecordKind,
                      std::vector<uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(length)));
    }
    script.End(); // the client says goodbye and closes
    return script;
}

std::string DemoParamFileText(const std::string& device, int channels)
{
    std::string text;
    text += "[Device]\nIDNO=" + device + "\nChannels=" + std::to_string(channels) + "\nTimeZone=+08:00\n";
    text += "[Network]\nServerIP=127.0.0.1\nServerPort=6608\nHeartbeatSeconds=30\nAPN=cmnet\n";
    text += "[Record]\nResolution=D1\nFrameRate=25\nPreAlarmSeconds=10\nOverwrite=1\n";
    text += "[Alarm]\nSpeedLimitKmh=90\nFatigueMinutes=240\nIdleMinutes=20\n";
    // Section and channel names count from 1 while the loop counts from 0; only the first channel
    // gets audio.
    for (int channel = 0; channel < channels; ++channel)
        text += "[Channel" + std::to_string(channel + 1) + "]\nName=CH" + std::to_string(channel + 1) +
                "\nAudio=" + (channel == 0 ? "1" : "0") + "\n";
    return text;
}

void AddDemoParamFiles(ParamFileStore& store, const Fleet& fleet)
{
    const std::vector<FleetDevice>& devices = fleet.AllDevices();
    // A fleet smaller than the limit is covered completely; in a larger one the devices past the
    // limit stay without a file.
    const size_t count = std::min(devices.size(), kDemoParamFileDevices);
    for (size_t i = 0; i < count; ++i) {
        const std::string text = DemoParamFileText(devices[i].deviceId, devices[i].channels);
        store.Set(devices[i].deviceId, std::vector<uint8_t>(text.begin(), text.end()));
    }
}

} // namespace sim
