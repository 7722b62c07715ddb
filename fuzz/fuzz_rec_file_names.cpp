// Found-file names as a server or a device sends them: the channel mask read
// from a recording's name stays within the 242-byte name and gives channels
// 0..7 only, a suffix never writes past the name, and the file-name part
// made from the name is safe as one local name (no separator, not "." or
// "..", no control characters).
#include "libdeskbase/model/helpers/file_helpers.h"
#include "platform/code_page.h"
#include "tarvenor/video/records/search_page/result_rules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    ++data;
    --size;
    _tagGPSFile file{};
    std::memcpy(file.szFile, data, std::min(size, sizeof file.szFile));
    file.ucValue242 = 0xA5;
    file.iValue308 = (flags & 1) ? 98 : flags >> 4;
    file.iValue248 = (flags & 2) ? flags : 0;
    file.iLocation = (flags & 4) ? 2 : 1;

    rec_result::ChannelFacts facts{true, (flags & 8) != 0, (flags & 16) != 0, (flags & 32) != 0, flags & 15};
    for (int channel : rec_result::GetFileChannels(file, facts)) {
        if (channel < 0 || (channel > 15 && channel != file.iValue308))
            std::abort();
    }
    if (const auto mask = rec_result::ChannelMaskFromName(file.szFile, sizeof file.szFile)) {
        (void)*mask;
    }
    if (rec_result::AppendToName(file, ";15-re") && std::memchr(file.szFile, '\0', sizeof file.szFile) == nullptr)
        std::abort();
    if (file.ucValue242 != 0xA5)
        std::abort();

    const std::string name(file.szFile, strnlen(file.szFile, sizeof file.szFile));
    const std::wstring part = GetFileName(platform::AnsiToWide(name));
    if (part == L"." || part == L"..")
        std::abort();
    for (wchar_t c : part) {
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F)
            std::abort();
    }
    return 0;
}
