// The scan of a plug-in root: folders, modules, and who may change them.
#include "controls/base/plugin_files.h"

#include "base/log_writer.h"
#include "platform/code_page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

const std::wstring kModuleSuffix = L".so";

// Whether the path may hold code; the operator learns from the log why a
// plug-in was not taken.
bool MayHoldCode(const std::wstring& path)
{
    const std::string narrow = platform::WideToUtf8(path);
    if (IsPathOwnedSafely(narrow))
        return true;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "plug-in path %s skipped: others can change it", narrow.c_str());
    return false;
}

// The entries of a folder that pass the test, by name (the names the folder
// lists are unique, so the order is fixed).
template <class Test>
std::vector<std::wstring> ListNames(const std::wstring& folder, Test test)
{
    std::vector<std::wstring> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(platform::WideToUtf8(folder)), error);
    // An error, on opening the folder or on a later step, ends the loop; the names gathered until
    // then are still returned.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::wstring name = platform::Utf8ToWide(it->path().filename().string());
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);
        // An entry whose kind cannot be read is left out, since the tests depend on it.
        if (!kindError && test(name, isFolder))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return platform::WideToUtf8(a) < platform::WideToUtf8(b);
    });
    return names;
}

} // namespace

bool MatchesNamePattern(const std::wstring& name, const std::wstring& prefix, const std::wstring& suffix)
{
    // The length test comes first: it keeps the subtraction below from wrapping and stops prefix
    // and suffix from sharing characters. With prefix "a.s" and suffix ".so", the name "a.so" has
    // 4 characters, fewer than 6, and does not match.
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsPathOwnedSafely(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    // The effective user counts: a process running as user 1000 accepts the owners 0 and 1000.
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return false;
    // Mode 0755 passes; 0775 has the group write bit set and fails.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::vector<std::wstring> FindPluginFiles(const std::wstring& root, const std::wstring& prefix)
{
    std::vector<std::wstring> files;
    const std::string narrowRoot = platform::WideToUtf8(root);
    // The empty test must come first, because front() needs at least one character.
    if (narrowRoot.empty() || narrowRoot.front() != '/')
        return files;
    std::error_code missing;
    // A root that does not exist ends the search before MayHoldCode, so it leaves no line in the
    // log.
    if (!fs::exists(fs::path(narrowRoot), missing) || !MayHoldCode(root))
        return files;
    const auto pluginFolders = ListNames(root, [&prefix](const std::wstring& name, bool isFolder) {
        return isFolder && MatchesNamePattern(name, prefix, L"");
    });
    for (const std::wstring& folderName : pluginFolders) {
        // Joined without a separator because root ends in '/': "/opt/plugin/" and "alarm1" give
        // "/opt/plugin/alarm1/".
        const std::wstring folder = root + folderName + L"/";
        if (!MayHoldCode(folder))
            continue;
        const auto modules = ListNames(folder, [&prefix](const std::wstring& name, bool isFolder) {
            return !isFolder && MatchesNamePattern(name, prefix, kModuleSuffix);
        });
        for (const std::wstring& module : modules) {
            // The folder's owner and mode say nothing about those of the file, so each module is
            // tested too; a refused one does not stop the others.
            if (MayHoldCode(folder + module))
                files.push_back(folder + module);
        }
    }
    return files;
}
