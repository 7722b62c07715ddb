// Choosing the plug-in's language file.
#include "plugin/alarm/libpluginalarm_standard/language_file.h"

#include "base/file_name_part.h"
#include "platform/code_page.h"

#include <dlfcn.h>
#include <filesystem>

namespace pluginalarm {

// Picks the language file from the language folder beside the plug-in's own library: for
// /opt/app/libx.so and "french" that is /opt/app/language/french. A name without a regular file
// there falls back to "english", which is returned without a check that it exists.
std::string ChooseLanguageFile(const std::string& moduleFile, const std::wstring& languageName)
{
    const size_t slash = moduleFile.rfind('/');
    const std::string folder = (slash == std::string::npos ? std::string() : moduleFile.substr(0, slash)) + "/language/";
    // The name stays one file inside the language folder.
    const std::string path = folder + FileNamePart(platform::WideToUtf8(languageName).c_str());
    std::error_code error;
    // With an error code passed in, a failed lookup does not throw and counts as no file.
    if (std::filesystem::is_regular_file(path, error))
        return path;
    return folder + "english";
}

std::string OwnModuleFile()
{
    Dl_info info{};
    // Looking up the address of a function in this library yields the library's path, not that of
    // the host program.
    if (dladdr(reinterpret_cast<void*>(&OwnModuleFile), &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

} // namespace pluginalarm
