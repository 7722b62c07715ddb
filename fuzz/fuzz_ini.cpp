// The ini parser on arbitrary bytes: parse, look up, edit and write back
// without reading outside the input; an unedited document writes back its
// own bytes.
#include "platform/ini/ini_document.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto doc = platform::ini::IniDocument::FromBytes(bytes);
    if (doc.ToBytes() != bytes)
        std::abort();
    for (const std::string& section : doc.SectionNames())
        for (const std::string& key : doc.KeyNames(section))
            (void)doc.Value(section, key);
    doc.SetValue("fuzz", "key", "value");
    const auto edited = platform::ini::IniDocument::FromBytes(doc.ToBytes());
    if (edited.Value("fuzz", "key") != doc.Value("fuzz", "key"))
        std::abort();
    doc.DeleteSection("fuzz");
    return 0;
}
