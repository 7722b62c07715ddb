/*
 * Works out where recordings lie on disk and lists what is there. RecordRoot finds the user's data
 * folder and appends the cleaned folder parts, DayFolder adds a device and a date level to that
 * root, and FolderEntries reads one level back. Paths are joined by plain concatenation, so the
 * ones built here end in a slash and FolderEntries needs the same of its argument. AddSecondsLocal
 * does the calendar arithmetic.
 */
#include "components/librecstore/rec_folder.h"

#include "base/file_name_part.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recstore {

namespace {

std::string DataHome()
{
    // A relative value is passed over, as the recordings would otherwise move with the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || *home != '/')
        return {};
    return std::string(home) + "/.local/share";
}

} // namespace

std::string RecordRoot(const std::wstring& folder)
{
    std::string base = DataHome();
    if (base.empty())
        return {};
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string parts;
    std::string current;
    const std::string text = platform::WideToUtf8(folder);
    auto flush = [&] {
        // Empty pieces are dropped, so doubled or trailing separators add no level: "a\b//" splits
        // into a and b only.
        if (!current.empty())
            parts += "/" + FileNamePart(current.c_str());
        current.clear();
    };
    for (char c : text) {
        if (c == '/' || c == '\\')
            flush();
        else
            current += c;
    }
    flush();
    if (parts.empty())
        parts = "/orvex";
    return base + parts + "/RecFile/";
}

std::string DayFolder(const std::string& root, const std::string& deviceId, const SYSTEMTIME& day)
{
    std::string device = FileNamePart(deviceId.c_str());
    if (device.empty())
        device = "XXXXXXXX";
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.wYear, day.wMonth, day.wDay);
    return root + device + "/" + date + "/";
}

SYSTEMTIME AddSecondsLocal(const SYSTEMTIME& start, long long seconds)
{
    std::tm parts{};
    parts.tm_year = start.wYear - 1900;
    parts.tm_mon = start.wMonth - 1;
    parts.tm_mday = start.wDay;
    parts.tm_hour = start.wHour;
    parts.tm_min = start.wMinute;
    parts.tm_sec = start.wSecond;
    // -1 lets mktime work out whether daylight time applies on that date.
    parts.tm_isdst = -1;
    const time_t base = std::mktime(&parts);
    SYSTEMTIME out = start;
    // Adding to a time_t carries over midnight: 23:59:50 plus 20 gives 00:00:10 of the next day.
    if (base == static_cast<time_t>(-1) || !platform::LocalSystemTime(base + seconds, out))
        return start;
    return out;
}

std::vector<std::string> FolderEntries(const std::string& folder, bool folders)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // An entry that vanished since readdir is left out.
        if (lstat((folder + name).c_str(), &info) != 0)
            continue;
        if (folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode))
            names.push_back(name);
    }
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace recstore
