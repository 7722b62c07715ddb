// The "DevUserInfo" file on arbitrary bytes: every whole 20-byte record
// comes back byte for byte, a trailing piece is ignored, and each field's
// 7 bytes widen from the ANSI code page without reading past the field.
#include "base/dev_user_records.h"
#include "platform/code_page.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<_tagDevUserInfo> records = DecodeDevUserRecords(data, size);
    if (records.size() != size / sizeof(_tagDevUserInfo))
        std::abort();
    for (size_t i = 0; i < records.size(); ++i) {
        if (std::memcmp(&records[i], data + i * sizeof(_tagDevUserInfo), sizeof(_tagDevUserInfo)) != 0)
            std::abort();
        for (const char* field : {records[i].szUser, records[i].szPassword}) {
            const size_t length = strnlen(field, kDevUserTextChars);
            const std::wstring wide = platform::AnsiToWide(std::string_view(field, length));
            if (wide.size() > length)
                std::abort();
        }
    }
    return 0;
}
