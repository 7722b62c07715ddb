// The stored text of a hot key, as UTF-16 units from the input: a value
// comes back only in range and formats to text that reads back the same.
#include "tarvenor/shell/services/hot_key_setting.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    const auto value = hot_key_setting::Parse(text);
    if (!value)
        return 0;
    if (value->virtualKey < 0 || value->virtualKey > 0xFF || value->controlFlags < 0 || value->controlFlags > 0xF)
        std::abort();
    const std::wstring again = hot_key_setting::Format(*value);
    if (hot_key_setting::Parse(again) != value)
        std::abort();
    return 0;
}
