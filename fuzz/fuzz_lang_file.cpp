// The language file reader on arbitrary bytes: what it reads, written back
// and read again, gives the same table, and writing that gives the same bytes.
#include "tarvenor/shell/settings/custom/lang_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LangTable first = ReadLangFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = WriteLangFileBytes(first);
    const LangTable second = ReadLangFileBytes(written);
    if (second != first || WriteLangFileBytes(second) != written)
        std::abort();
    return 0;
}
