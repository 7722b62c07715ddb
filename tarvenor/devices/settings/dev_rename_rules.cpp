// The vehicle rename window's checks and request bytes.
#include "tarvenor/devices/settings/dev_rename_rules.h"

#include <algorithm>
#include <cstring>

namespace rename_rules {

namespace {
// Stateless helpers around one rename request. CheckNewName screens the typed name, BuildPayload
// fills a buffer the caller owns, ReadResult takes the result from the answer, and StoreName
// copies the name into the model.
constexpr char kRenameTagV6[] = "@RENAMEV6";
constexpr char kRenameTagV7[] = "@RENAMEV7";
constexpr size_t kRenameTagBytes = 9;
constexpr size_t kRenameIdOffset = 10;
} // namespace

int NameLabelTextId(bool serverV7) { return serverV7 ? 1001 : 39782; }

int CheckNewName(const std::wstring& newName, const std::wstring& currentName, bool nameTaken)
{
    // The order settles overlaps: an unchanged empty name gives 84801, not 84804.
    if (newName == currentName)
        return 84801;
    if (newName.empty())
        return 84804;
    if (nameTaken)
        return 84803;
    return 0;
}

bool BuildPayload(bool serverV7, int32_t vehicleId, const std::string& utf8Name, Payload& out)
{
    out.fill(0);
    // 128 - 14 leaves room for 114 bytes, counted as UTF-8 bytes and not as characters.
    if (utf8Name.size() > kPayloadBytes - kNameOffset)
        return false;
    std::memcpy(out.data(), serverV7 ? kRenameTagV7 : kRenameTagV6, kRenameTagBytes);
    const uint32_t id = static_cast<uint32_t>(vehicleId);
    // Lowest byte first on any host: id 0x01020304 puts 04 03 02 01 at offsets 10 to 13.
    for (size_t i = 0; i < 4; ++i)
        out[kRenameIdOffset + i] = static_cast<uint8_t>(id >> (8 * i));
    std::memcpy(out.data() + kNameOffset, utf8Name.data(), utf8Name.size());
    return true;
}

void StoreName(char (&field)[32], const std::string& utf8Name)
{
    const size_t n = std::min<size_t>(utf8Name.size(), 31);
    std::memset(field, 0, 31);
    std::memcpy(field, utf8Name.data(), n);
}

bool ReadResult(const void* data, int length, int32_t& result)
{
    // On false, result keeps the value it had.
    if (data == nullptr || length < static_cast<int>(sizeof(int32_t)))
        return false;
    std::memcpy(&result, data, sizeof(result));
    return true;
}

} // namespace rename_rules
