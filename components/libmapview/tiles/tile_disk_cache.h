#pragma once
// The tiles kept on disk: one file per tile address (tiles/tile_cache_file.h)
// in <folder>/<2 hex>/<16 hex>.tile, named by a hash of the address. The
// folder is held under a size limit: when a new file would pass it, the
// files used longest ago go (a read counts as a use, and is written to the
// file's time, so the order holds across runs). Thread-safe.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mapview {

class TileDiskCache {
public:
    TileDiskCache(std::string folder, uint64_t maxBytes);

    // The picture bytes kept for the address; nothing when there is no file.
    // A file that does not read as one written for this address is deleted.
    std::optional<std::string> Read(const std::string& url);
    // Keeps the picture (written through a temporary file and a rename);
    // false when it cannot be written.
    bool Write(const std::string& url, std::string_view picture);
    void Remove(const std::string& url);

    uint64_t Bytes();
    size_t Files();
    std::string PathOf(const std::string& url) const;
    const std::string& Folder() const { return m_folder; }

private:
    struct Entry {
        uint64_t bytes = 0;
        int64_t used = 0;    // nanoseconds since the epoch
    };
    void ScanLocked();
    void ForgetLocked(const std::string& path);
    void EvictLocked(uint64_t incoming);
    int64_t NextUseLocked();

    std::string m_folder;    // ends in '/'
    uint64_t m_maxBytes;
    std::mutex m_lock;
    bool m_scanned = false;
    std::unordered_map<std::string, Entry> m_entries;   // by path
    uint64_t m_total = 0;
    int64_t m_lastUse = 0;
};

// 64-bit FNV-1a of the address, as sixteen lower-case hex digits.
std::string TileUrlHash(std::string_view url);

} // namespace mapview
