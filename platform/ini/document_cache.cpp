#include "platform/ini/document_cache.h"

#include <sys/stat.h>

#include <cerrno>

#include <ctime>
#include <unordered_map>

namespace platform::ini {
namespace {

// Longer than the tick of any file-system clock the program meets.
constexpr long long kSettledNs = 100'000'000;
// A program reads a handful of ini files; tests make many short-lived ones.
constexpr size_t kMaxEntries = 32;

long long Ns(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long modified = 0;
    long long changed = 0;

    static Stamp Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, Ns(st.st_mtim), Ns(st.st_ctim)}; }
    bool operator==(const Stamp&) const = default;
};

struct Entry {
    Stamp stamp;
    std::shared_ptr<const IniDocument> doc;
};

std::unordered_map<std::string, Entry>& Entries()
{
    static std::unordered_map<std::string, Entry> entries;
    return entries;
}

bool Settled(const Stamp& stamp)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now) - stamp.modified > kSettledNs;
}

} // namespace

std::shared_ptr<const IniDocument> LoadCached(const std::string& path, ReadStatus* status)
{
    auto& entries = Entries();
    struct stat st {};
    const bool statted = stat(path.c_str(), &st) == 0;
    const bool stamped = statted && S_ISREG(st.st_mode);
    if (!statted && errno == ENOENT) {
        // Settings are read a key at a time, often from a file that was never written.
        entries.erase(path);
        if (status)
            *status = ReadStatus::Missing;
        return nullptr;
    }
    if (stamped) {
        const auto it = entries.find(path);
        if (it != entries.end() && it->second.stamp == Stamp::Of(st)) {
            if (status)
                *status = ReadStatus::Ok;
            return it->second.doc;
        }
    }
    entries.erase(path);

    // Stamped before the read: a change in between shows as a new stamp next time.
    std::string bytes;
    const ReadStatus read = ReadWholeFile(path, bytes);
    if (status)
        *status = read;
    if (read != ReadStatus::Ok)
        return nullptr;
    auto doc = std::make_shared<const IniDocument>(IniDocument::FromBytes(bytes));
    if (stamped && Settled(Stamp::Of(st))) {
        if (entries.size() >= kMaxEntries)
            entries.clear();
        entries[path] = Entry{Stamp::Of(st), doc};
    }
    return doc;
}

void ForgetCached(const std::string& path) { Entries().erase(path); }

} // namespace platform::ini
