/*
 * Keeps a cell's channel in a small binary file: WriteSavedChannel dumps one raw record, and
 * ReadSavedChannel loads up to that many bytes and leaves the length check to DecodeSavedChannel.
 */
#include "tarvenor/video/cells/saved_channel_file.h"

#include "platform/code_page.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace cells {

// Page 3 with cell index 0 gives "real_3_1".
std::wstring SavedChannelFileName(int pageId, int cellIndex)
{
    return L"real_" + std::to_wstring(pageId) + L"_" + std::to_wstring(cellIndex + 1);
}

std::optional<SavedChannel> DecodeSavedChannel(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < sizeof(_tagCellSavedChannel))
        return std::nullopt;
    _tagCellSavedChannel record;
    // Copied instead of cast, since the bytes need not be aligned for the record.
    std::memcpy(&record, data, sizeof record);
    return SavedChannel{record.nVehicleId, record.nChannel, record.nMainStream};
}

std::optional<SavedChannel> ReadSavedChannel(const std::wstring& path)
{
    std::ifstream in(platform::WideToUtf8(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    // Only the record's bytes are read, whatever the file's length.
    std::vector<uint8_t> bytes(sizeof(_tagCellSavedChannel));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // gcount is smaller for a short file, which makes the decoder return nothing.
    return DecodeSavedChannel(bytes.data(), static_cast<size_t>(in.gcount()));
}

bool WriteSavedChannel(const std::wstring& path, const SavedChannel& channel)
{
    const _tagCellSavedChannel record{channel.vehicleId, channel.channel, channel.mainStreamFlag};
    std::ofstream out(platform::WideToUtf8(path), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
    // Flushing first brings out errors of the buffered write before the stream is tested.
    return static_cast<bool>(out.flush());
}

} // namespace cells
