// The member list of a custom vehicle list as the user's TreeInfo.ini holds
// it (section ADDITIONAL_<id>, key VehiID), on arbitrary files and texts:
// read within the text, at most one id per field, and written back as a
// text that reads as the same ids.
#include "platform/code_page.h"
#include "platform/ini/ini_document.h"
#include "tarvenor/fleet/tree/tree_list_members.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(const std::wstring& text)
{
    const std::vector<int> ids = devtree::ParseListMembers(text);
    if (ids.size() > static_cast<size_t>(std::count(text.begin(), text.end(), L',')) + 1)
        std::abort();
    if (devtree::ParseListMembers(devtree::FormatListMembers(ids)) != ids)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // As a whole TreeInfo.ini.
    const auto doc = platform::ini::IniDocument::FromBytes(bytes);
    for (const char* section : {"ADDITIONAL_1", "ADDITIONAL_3"})
        if (const auto value = doc.Value(section, "VehiID"))
            Check(platform::Utf8ToWide(*value));
    // As the value itself, and as wide characters of any value.
    Check(platform::Utf8ToWide(bytes));
    std::wstring wide;
    for (size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    Check(wide);
    return 0;
}
