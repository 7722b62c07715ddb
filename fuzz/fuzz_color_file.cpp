// The colour file reader on arbitrary bytes: every colour but id 162 comes
// back once, in id order, as a plain 24-bit colour; an entry gives the file's
// colour exactly when it is whole, else the scheme's default.
#include "libdeskbase/settings/ui_color_file.h"
#include "libdeskbase/settings/ui_color_table.h"
#include "libdeskbase/settings/ui_color_value.h"
#include "platform/ini/ini_document.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto doc = platform::ini::IniDocument::FromBytes(bytes);
    for (const bool blue : {false, true}) {
        const std::vector<UIColorRead> colors = ReadUIColorBytes(bytes, blue);
        if (colors.size() != static_cast<size_t>(kUIColorCount - 1))
            std::abort();
        int last = kUIColorFirstId - 1;
        for (const UIColorRead& read : colors) {
            const UIColorEntry* entry = FindUIColorEntry(read.id);
            if (!entry || !entry->loaded || read.id <= last || (read.color >> 24) != 0)
                std::abort();
            last = read.id;
            const std::optional<COLORREF> parsed = ParseUIColorValue(doc.Value("COLOR", entry->key).value_or(""));
            if (read.color != parsed.value_or(blue ? entry->blue : entry->grey))
                std::abort();
        }
    }
    return 0;
}
