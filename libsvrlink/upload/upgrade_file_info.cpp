/*
 * Describes an upgrade file by trying several forms in a fixed order, where the first match fills
 * the record and returns. It reads the size and a short head once, then tests the magics, the
 * 55-character name pattern and a two-byte signature. What is left gets a version made from its
 * file name. Opening uses one path and naming another, so the two may be spelled differently.
 */
#include "libsvrlink/upload/upgrade_file_info.h"

#include "libsvrlink/transfer/transfer_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr uint32_t kUpgradeMagicA = 0xC9B3BED6;
constexpr uint32_t kUpgradeMagicB = 0x20120905;
constexpr uint32_t kUpgradeMagicC = 0xAABBCCDD;
constexpr int64_t kUpgradeMagicMinBytes = 92;
constexpr size_t kVersionChars = 31;
// 4 magic bytes and 31 version characters need 35.
constexpr size_t kHeadBytes = 36;   // enough for the magic and the text after it

constexpr std::string_view kNamedPrefix = "QRD5207_";
constexpr std::string_view kNamedSuffix = ".up";
constexpr size_t kNamedLength = 55;
constexpr size_t kNamedVersionAt = 42;
constexpr size_t kNamedVersionChars = 10;

// The casts matter: std::tolower is undefined for the negative values a plain char can hold.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string CutVersion(std::string text)
{
    if (text.size() > kVersionChars)
        text.resize(kVersionChars);
    return text;
}

int32_t WireSize(int64_t size) { return static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX)); }

// Clears the record first, so a reused one keeps nothing of an earlier file; TransferCopyText then
// cuts the name to its field.
void Fill(_tagUpgradeFileInfo& info, int form, int64_t size, const std::string& name)
{
    info = _tagUpgradeFileInfo{};
    TransferCopyText(info.szName, name.c_str());
    info.iFileType = form;
    info.iFileSize = WireSize(size);
}

struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

std::string UploadPathName(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UpgradeNameFromFileName(const std::string& path, int64_t size)
{
    std::string name = CutVersion(UploadPathName(path));
    // Files of the ".sw" family keep their name; the others carry their size.
    if (name.find(".sw") == std::string::npos) {
        // "fw_v1.bin" with size 92 becomes "fw_v1_92". The minimum keeps the subtraction from
        // wrapping on short names: "ab" with size 5 becomes "_5".
        name.resize(name.size() - std::min<size_t>(name.size(), 4));
        name += "_" + std::to_string(size);
    }
    // The added size can push the name past 31 characters again, hence a second cut.
    return CutVersion(name);
}

void ReadUpgradeFileInfo(const std::string& path, const std::string& shownName, _tagUpgradeFileInfo& info)
{
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Fill(info, 3, 0, UpgradeNameFromFileName(shownName, 0));
        return;
    }
    int64_t size = 0;
    // A failed ftello gives -1, which becomes size 0.
    if (fseeko(file.get(), 0, SEEK_END) == 0)
        size = std::max<int64_t>(ftello(file.get()), 0);
    uint8_t head[kHeadBytes] = {};
    size_t have = 0;
    if (fseeko(file.get(), 0, SEEK_SET) == 0)
        have = std::fread(head, 1, sizeof(head), file.get());
    uint32_t magic = 0;
    if (have >= sizeof(magic))
        std::memcpy(&magic, head, sizeof(magic));

    // The size is part of the match: a 91-byte file with one of these magics goes on to the tests
    // below.
    if (have >= sizeof(magic) && size >= kUpgradeMagicMinBytes && (magic == kUpgradeMagicA || magic == kUpgradeMagicB)) {
        Fill(info, 1, size, UpgradeNameFromFileName(shownName, size));
        return;
    }
    if (have >= sizeof(magic) && magic == kUpgradeMagicC) {
        // The version text after the magic, only as far as the file goes.
        const char* text = reinterpret_cast<const char*>(head + sizeof(magic));
        // The text need not be terminated, so the search stops at the bytes read: a 6-byte file
        // leaves room for 2 characters.
        const size_t room = std::min(have - sizeof(magic), kVersionChars);
        Fill(info, 1, size, std::string(text, strnlen(text, room)));
        return;
    }
    const std::string name = UploadPathName(shownName);
    if (name.size() == kNamedLength && EqualNoCase(std::string_view(name).substr(0, kNamedPrefix.size()), kNamedPrefix) &&
        EqualNoCase(std::string_view(name).substr(kNamedLength - kNamedSuffix.size()), kNamedSuffix)) {
        // The size is added to the ten version characters, as in "V1.2.3.4.5_4" for a 4-byte file.
        Fill(info, 1, size, name.substr(kNamedVersionAt, kNamedVersionChars) + "_" + std::to_string(size));
        return;
    }
    if (have >= 8 && ((head[4] == 'Y' && head[5] == '3') || (head[4] == 0x15 && head[5] == '5'))) {
        // 16 digits and a terminator. Each snprintf ends with a zero that the next pair
        // overwrites, and the last one lands in hex[16].
        char hex[17];
        for (int i = 0; i < 8; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", head[i]);
        Fill(info, 3, size, std::string(hex, 16));
        return;
    }
    Fill(info, 3, size, UpgradeNameFromFileName(shownName, size));
}
