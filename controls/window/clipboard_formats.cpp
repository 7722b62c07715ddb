// Named drag and clipboard formats.
#include "controls/window/clipboard_formats.h"

#include <map>
#include <mutex>
#include <string>

uint32_t RegisterClipboardFormat(const char* name)
{
    if (!name || !*name)
        return 0;
    static std::mutex lock;
    static std::map<std::string, uint32_t> formats;
    std::lock_guard<std::mutex> guard(lock);
    // The size is read before the insert, so the first name gets 0xC000 and the second 0xC001. A
    // repeated name keeps its entry, and nothing is erased, so numbers stay unique.
    const auto [it, added] = formats.emplace(name, static_cast<uint32_t>(0xC000 + formats.size()));
    return it->second;
}

wxDataFormat ClipboardDataFormat(uint32_t format)
{
    return wxDataFormat(wxString::Format("application/x-tarvenor-format-%d", static_cast<int>(format)));
}
