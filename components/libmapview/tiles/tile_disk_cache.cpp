/*
 * Keeps tiles as files under a folder, with an index in memory of each file's size and last use,
 * so that the total is known without walking the disk. The index is filled from the folder the
 * first time it is needed. The methods ending in Locked expect the caller to hold m_lock. The last
 * use is also stored as the file's modification time, which lets the order of eviction survive a
 * restart. Write makes room before it adds a file, and Read removes files that it cannot use.
 */
#include "components/libmapview/tiles/tile_disk_cache.h"

#include "base/module_path.h"
#include "components/libmapview/tiles/tile_cache_file.h"
#include "components/libmapview/tiles/tile_picture_head.h"
#include "platform/ini/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace mapview {

namespace {

constexpr const char* kTileFileSuffix = ".tile";
// The largest file EncodeTileCacheFile can produce, so anything bigger is refused before its bytes
// are read.
constexpr size_t kMaxCacheFileBytes = sizeof(TileCacheFileHead) + kMaxTileUrlBytes + kMaxTileBytes;

int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool EndsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The regular file's bytes when it holds at most `limit` bytes.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    // Asked of the open descriptor and not of the path, so the answer is about the very file that
    // is read next.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A read may deliver less than asked, hence the loop. An error or an early end stops
            // it, and the count below then reports failure.
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ok = got == bytes.size();
    }
    ::close(fd);
    return ok;
}

void SetFileTime(const std::string& path, int64_t nanoseconds)
{
    timespec times[2];
    // Splits into whole seconds and the rest: 2500000000 gives 2 s and 500000000 ns. Access and
    // modification time get the same value; ScanLocked reads the latter.
    times[0].tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    times[0].tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

std::string TileUrlHash(std::string_view url)
{
    // The hash names the files on disk, so a change to either constant or to the order of the two
    // steps would leave tiles already cached out of reach. The product wraps at 64 bits by design
    // of unsigned arithmetic.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits, padded with zeros, and the closing null.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

TileDiskCache::TileDiskCache(std::string folder, uint64_t maxBytes) : m_folder(std::move(folder)), m_maxBytes(maxBytes)
{
    // PathOf joins by plain appending and needs the slash. An empty folder stays empty, which
    // makes ScanLocked find nothing and Write refuse.
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

std::string TileDiskCache::PathOf(const std::string& url) const
{
    const std::string hash = TileUrlHash(url);
    // A hash of 00ab34cd56ef7890 gives 00/00ab34cd56ef7890.tile, which spreads the files over at
    // most 256 subfolders.
    return m_folder + hash.substr(0, 2) + "/" + hash + kTileFileSuffix;
}

void TileDiskCache::ScanLocked()
{
    if (m_scanned)
        return;
    // Set before the folder is opened, so a folder that does not exist yet is not tried again;
    // Write enters its own files as it makes them.
    m_scanned = true;
    if (m_folder.empty())
        return;
    DIR* top = ::opendir(m_folder.c_str());
    if (!top)
        return;
    while (dirent* sub = ::readdir(top)) {
        const std::string subName = sub->d_name;
        // Subfolders made by PathOf have two characters, and so does the parent entry, which must
        // not be walked.
        if (subName.size() != 2 || subName == "..")
            continue;
        const std::string subPath = m_folder + subName + "/";
        DIR* files = ::opendir(subPath.c_str());
        if (!files)
            continue;
        while (dirent* file = ::readdir(files)) {
            const std::string name = file->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = subPath + name;
            struct stat info{};
            if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            if (name[0] == '.') {
                ::unlink(path.c_str()); // a temporary file a crash left behind
                continue;
            }
            if (!EndsWith(name, kTileFileSuffix))
                continue;
            const int64_t used = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            m_entries[path] = Entry{static_cast<uint64_t>(info.st_size), used};
            m_total += static_cast<uint64_t>(info.st_size);
            // Starting from the newest time found makes later uses sort after every file from
            // earlier runs, even if the clock was set back.
            m_lastUse = std::max(m_lastUse, used);
        }
        ::closedir(files);
    }
    ::closedir(top);
}

int64_t TileDiskCache::NextUseLocked()
{
    // Times strictly rise: if the last was 1000 and the clock says 900, the result is 1001. Two
    // uses therefore never tie.
    m_lastUse = std::max(m_lastUse + 1, NowNanoseconds());
    return m_lastUse;
}

void TileDiskCache::ForgetLocked(const std::string& path)
{
    const auto it = m_entries.find(path);
    if (it == m_entries.end())
        return;
    // m_total is the sum of the entries' sizes, so the size must come off before the entry is
    // erased.
    m_total -= it->second.bytes;
    m_entries.erase(it);
}

void TileDiskCache::EvictLocked(uint64_t incoming)
{
    // With a limit of 1000, a total of 950 and 100 incoming, 1050 is too much. The target is then
    // 900, and the oldest files go until the total is at most 800.
    if (m_total + incoming <= m_maxBytes)
        return;
    // Down to nine tenths of the limit at once, so that eviction stays rare.
    const uint64_t target = m_maxBytes - m_maxBytes / 10;
    // A sorted copy, since ForgetLocked erases from m_entries while the loop runs.
    std::vector<std::pair<int64_t, std::string>> byAge;
    byAge.reserve(m_entries.size());
    for (const auto& [path, entry] : m_entries)
        byAge.emplace_back(entry.used, path);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [used, path] : byAge) {
        if (m_total + incoming <= target)
            break;
        ::unlink(path.c_str());
        ForgetLocked(path);
    }
}

std::optional<std::string> TileDiskCache::Read(const std::string& url)
{
    const std::string path = PathOf(url);
    std::lock_guard<std::mutex> g(m_lock);
    ScanLocked();
    std::string bytes;
    if (!ReadSmallFile(path, kMaxCacheFileBytes, bytes)) {
        // A file that is simply absent is an ordinary miss; only something present that could not
        // be read is removed.
        struct stat info{};
        if (::lstat(path.c_str(), &info) == 0) { // there, but not a file we can take
            ::unlink(path.c_str());
            ForgetLocked(path);
        }
        return std::nullopt;
    }
    const std::optional<std::string_view> picture = DecodeTileCacheFile(bytes, url);
    if (!picture) {
        ::unlink(path.c_str());
        ForgetLocked(path);
        return std::nullopt;
    }
    const int64_t used = NextUseLocked();
    SetFileTime(path, used);
    Entry& entry = m_entries[path];
    // A zero size marks an entry just created for a file that the index did not know. An indexed
    // tile that decoded has at least its 12-byte head, so it is not added to the total twice.
    if (entry.bytes == 0) {
        entry.bytes = bytes.size();
        m_total += bytes.size();
    }
    entry.used = used;
    // Copied because the view points into the local buffer.
    return std::string(*picture);
}

bool TileDiskCache::Write(const std::string& url, std::string_view picture)
{
    const std::string file = EncodeTileCacheFile(url, picture);
    if (file.empty() || m_folder.empty())
        return false;
    const std::string path = PathOf(url);
    std::lock_guard<std::mutex> g(m_lock);
    ScanLocked();
    // The old size comes off first, so that replacing a tile does not count it twice when room is
    // made.
    ForgetLocked(path);
    EvictLocked(file.size());
    MakeDirPath(path.substr(0, path.rfind('/')));
    if (!platform::ini::WriteFileAtomically(path, file))
        return false;
    const int64_t used = NextUseLocked();
    // Set after the write, which gives the file a time of its own.
    SetFileTime(path, used);
    m_entries[path] = Entry{file.size(), used};
    m_total += file.size();
    return true;
}

void TileDiskCache::Remove(const std::string& url)
{
    const std::string path = PathOf(url);
    std::lock_guard<std::mutex> g(m_lock);
    ScanLocked();
    ::unlink(path.c_str());
    ForgetLocked(path);
}

uint64_t TileDiskCache::Bytes()
{
    // Even this query may walk the whole folder when it is the first call.
    std::lock_guard<std::mutex> g(m_lock);
    ScanLocked();
    return m_total;
}

size_t TileDiskCache::Files()
{
    std::lock_guard<std::mutex> g(m_lock);
    ScanLocked();
    return m_entries.size();
}

} // namespace mapview
