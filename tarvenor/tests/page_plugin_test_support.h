#pragma once
// What the page plug-in host and pane tests share: a private plug-in root
// filled with copies of the test plug-ins, the call log they write, and the
// order in which the file system lists a folder.
#include "platform/code_page.h"
#include "tarvenor/tests/plugin_root_support.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <dirent.h>
#include <dlfcn.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace page_plugin_test_support {

namespace fs = std::filesystem;

// Test modules libclientplugin_<variant>.so ("test", "only_init", "no_init")
// are placed by file name; the lines they log are "<module file> <call>
// <arguments>".
class PageRoot : public plugin_root_support::ModuleRoot {
public:
    PageRoot() : ModuleRoot("page-plugins", "TEST_PAGE_PLUGIN_LOG", TEST_PAGE_PLUGIN_DIR, "libclientplugin_") {}
};

// The entries of a folder in the order the file system lists them.
inline std::vector<std::string> ListedOrder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

using plugin_root_support::IsResident;

} // namespace page_plugin_test_support
