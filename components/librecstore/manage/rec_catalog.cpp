// The recordings of the library's folder, listed and deleted.
#include "components/librecstore/manage/rec_catalog.h"

#include "base/rec_file_name.h"
#include "components/librecstore/rec_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace recstore {

namespace {

// The plate between "<device>_" and the times of the name, when there is one.
std::string PlateOf(const std::string& name, const std::string& device)
{
    // Counting back a fixed 21 characters from the last '-' leaves "<device>_<plate>", so a plate
    // may itself hold '-' or '_'. For device "cam1", "cam1_AB-12-250314-080509-081000-x" gives the
    // prefix "cam1_AB-12" and the plate "AB-12".
    constexpr size_t kTimes = 21; // "-YYMMDD-HHMMSS-HHMMSS" before the last '-'
    const size_t group = name.rfind('-');
    if (group == std::string::npos || group < kTimes)
        return {};
    const std::string prefix = name.substr(0, group - kTimes);
    // The prefix must be longer than the device and its '_', so both "cam1" and "cam1_" give no
    // plate.
    if (prefix.size() > device.size() + 1 && prefix.compare(0, device.size(), device) == 0 &&
        prefix[device.size()] == '_')
        return prefix.substr(device.size() + 1);
    return {};
}

// Accepts one plain path component. Refusing ".", ".." and '/' keeps a path given to
// DeleteRecording from leading out of its device and day folders.
bool CatalogPart(const std::string& part)
{
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

} // namespace

std::string VehicleOf(const RecordingFile& file) { return file.plate.empty() ? file.device : file.plate; }

// Walks root, device folders and day folders, and keeps the files whose names parse. The root must
// end in '/', because device names are appended to it directly. An empty root gives an empty list.
std::vector<RecordingFile> ListRecordings(const std::string& root, const std::set<std::string>& writing)
{
    std::vector<RecordingFile> files;
    if (root.empty())
        return files;
    for (const std::string& device : FolderEntries(root, true)) {
        const std::string deviceFolder = root + device + "/";
        for (const std::string& day : FolderEntries(deviceFolder, true)) {
            const std::string dayFolder = deviceFolder + day + "/";
            for (const std::string& name : FolderEntries(dayFolder, false)) {
                RecNameInfo info;
                const std::string path = dayFolder + name;
                if (!ParseRecName(path.c_str(), info))
                    continue;
                struct stat st {};
                // A file that vanished after its folder was read is left out. lstat looks at a
                // link itself, not at its target.
                if (lstat(path.c_str(), &st) != 0)
                    continue;
                RecordingFile file;
                file.path = path;
                file.device = device;
                file.plate = PlateOf(name, device);
                file.channel = info.channel;
                file.start = info.start;
                file.end = info.end;
                file.alarm = info.alarm;
                file.size = static_cast<long long>(st.st_size);
                // Compared as text, so writing must spell its paths exactly as they are built
                // here.
                file.writing = writing.count(path) != 0;
                files.push_back(std::move(file));
            }
        }
    }
    // The device follows the vehicle so that two devices with the same plate don't mix. The path
    // comes last to give recordings with equal start times a fixed order.
    const auto key = [](const RecordingFile& f) {
        return std::make_tuple(VehicleOf(f), f.device, f.channel, f.start.wYear, f.start.wMonth, f.start.wDay,
                               f.start.wHour, f.start.wMinute, f.start.wSecond, f.path);
    };
    std::sort(files.begin(), files.end(),
              [&](const RecordingFile& a, const RecordingFile& b) { return key(a) < key(b); });
    return files;
}

// Picks the largest unit that gives at least 1, in steps of 1024: 1023 stays "1023 B" and 1536
// becomes "1.5 KB". A negative size shows as "0 B".
std::string SizeText(long long bytes)
{
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%lld B", bytes < 0 ? 0 : bytes);
    else if (bytes < 1024LL * 1024)
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
    else if (bytes < 1024LL * 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024));
    else
        std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / (1024.0 * 1024 * 1024));
    return text;
}

// The date and the space after it take 11 characters for a four-digit year; the window cuts them
// off to show an end time alone.
std::string TimeText(const SYSTEMTIME& time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute, time.wSecond);
    return text;
}

DeleteResult DeleteRecording(const std::string& root, const std::string& path, const std::set<std::string>& writing)
{
    DeleteResult result;
    // Each early return before the writing check means that the path doesn't name a recording
    // under root, so that outcome is set in advance.
    result.outcome = DeleteOutcome::kNotARecording;
    if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
        return result;
    // <device>/<day>/<name>, each one plain part.
    const std::string rest = path.substr(root.size());
    // For "cam1/2025-03-14/x" the slashes are at 4 and 15, so day is the 10 characters from 5. A
    // further slash would stay in name, which CatalogPart then refuses.
    const size_t first = rest.find('/');
    const size_t second = first == std::string::npos ? first : rest.find('/', first + 1);
    if (second == std::string::npos)
        return result;
    const std::string device = rest.substr(0, first);
    const std::string day = rest.substr(first + 1, second - first - 1);
    const std::string name = rest.substr(second + 1);
    RecNameInfo info;
    if (!CatalogPart(device) || !CatalogPart(day) || !CatalogPart(name) || !ParseRecName(name.c_str(), info))
        return result;
    if (writing.count(path)) {
        result.outcome = DeleteOutcome::kBeingWritten;
        return result;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        result.outcome = DeleteOutcome::kGone;
        return result;
    }
    // Since lstat doesn't follow links, a symbolic link with a recording's name is refused here,
    // as a folder is.
    if (!S_ISREG(st.st_mode))
        return result;
    if (::unlink(path.c_str()) != 0) {
        // errno is saved at once, before another call can change it. ENOENT means that the file
        // went between lstat and unlink, which counts as gone, not as a failure.
        result.error = errno;
        result.outcome = errno == ENOENT ? DeleteOutcome::kGone : DeleteOutcome::kFailed;
        return result;
    }
    // Only empty folders go (rmdir refuses any other).
    const std::string deviceFolder = root + device;
    // The device folder can only be empty once its day folder is gone, hence the order. A refused
    // rmdir doesn't change the outcome: the recording itself is deleted.
    if (::rmdir((deviceFolder + "/" + day).c_str()) == 0)
        ::rmdir(deviceFolder.c_str());
    result.outcome = DeleteOutcome::kDeleted;
    return result;
}

} // namespace recstore
