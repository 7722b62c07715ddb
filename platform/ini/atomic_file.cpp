/*
 * Reads whole files into memory and replaces files by writing a temporary sibling and renaming it
 * over the target. AtomicFileWriter moves from Open through any number of Write and WriteAt calls
 * to Commit, sharing one descriptor, the two path names and a failure flag. The first failed write
 * sets that flag, and Commit then only cleans up. Discard is the common way out, reached from the
 * destructor, from a new Open and from failed commits.
 */
#include "platform/ini/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ini {

namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Close(); }

    int Get() const { return m_fd; }
    bool Close()
    {
        if (m_fd < 0)
            return true;
        // The member is cleared before close, so the destructor cannot close the same number again
        // after it may have been reused.
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

// "a/b.ini" gives "a", "/b.ini" gives "/" and a bare "b.ini" gives ".".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The umask cannot be read without changing it, except through /proc.
mode_t CurrentUmask()
{
    // Kept when /proc gives no answer; a new file then gets 0666 & ~022 = 0644.
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof(line), f)) {
            unsigned int value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

// write may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The file a write replaces: path itself, or what a symbolic link at path names.
bool ResolveTarget(const std::string& path, std::string& target)
{
    struct stat st {};
    // lstat looks at the link itself. A path that does not exist yet passes through unchanged,
    // while a dangling link fails in realpath.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved))
            return false;
        target = resolved;
        return true;
    }
    target = path;
    return true;
}

} // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileSize)
        return ReadStatus::Failed;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[16384];
    for (;;) {
        const ssize_t n = read(fd.Get(), chunk, sizeof(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (n == 0)
            break;
        // Checked again while reading, because the file can grow after fstat.
        if (bytes.size() + static_cast<size_t>(n) > kMaxFileSize) {
            bytes.clear();
            return ReadStatus::Failed;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return ReadStatus::Ok;
}

bool ParentFolderExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(const std::string& path)
{
    Discard();
    std::string target;
    // The link is resolved first, so the folder checked is the one where the rename will happen.
    if (path.empty() || path.back() == '/' || !ResolveTarget(path, target) || !ParentFolderExists(target))
        return false;
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // "conf/a.ini" gives "conf/.a.ini.XXXXXX". Sharing the folder lets rename replace the target
    // in one step, and mkostemp writes the final name into temp.
    std::string temp = FolderOf(target) + "/." + name + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_target = std::move(target);
    m_temp = std::move(temp);
    m_failed = false;
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    m_failed = !WriteAll(m_fd, bytes);
    return !m_failed;
}

// pwrite leaves the file position alone, so a later Write continues where the previous Write
// ended.
bool AtomicFileWriter::WriteAt(uint64_t offset, std::string_view bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero progress counts as failure too, otherwise the loop might never end.
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

void AtomicFileWriter::StartWriteback()
{
    // A length of 0 means through the end of the file. The result is ignored because Commit still
    // calls fsync.
    if (m_fd >= 0 && !m_failed)
        sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFileWriter::Commit()
{
    if (m_fd < 0 || m_failed) {
        Discard();
        return false;
    }
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat old {};
    const bool existed = stat(m_target.c_str(), &old) == 0;
    if (existed) {
        if (!S_ISREG(old.st_mode)) {
            Discard();
            return false;
        }
        mode = old.st_mode & 07777;
        struct stat fresh {};
        if (fstat(m_fd, &fresh) == 0 && (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid)) {
            // Only a privileged process may give the file away; otherwise the writer owns it.
            const int ignored = fchown(m_fd, old.st_uid, old.st_gid);
            (void)ignored;
        }
    }
    // Taken out of the member so that a Discard after failure removes the temporary file without
    // closing the descriptor twice.
    const int fd = m_fd;
    m_fd = -1;
    // The mode is set after fchown, which can clear the set-user-ID and set-group-ID bits. The
    // data is flushed before the rename, so the target name does not come to refer to unwritten
    // content.
    const bool flushed = fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (close(fd) != 0 || !flushed || rename(m_temp.c_str(), m_target.c_str()) != 0) {
        Discard();
        return false;
    }
    // The temporary name is gone after the rename; clearing it keeps Discard from unlinking it.
    m_temp.clear();
    // Make the rename itself durable.
    UniqueFd dir(open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        fsync(dir.Get());
    return true;
}

// Can be called repeatedly: a descriptor of -1 and an empty temporary name leave nothing to do.
void AtomicFileWriter::Discard()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    // When a step fails, the destructor removes the temporary file.
    AtomicFileWriter writer;
    return writer.Open(path) && writer.Write(bytes) && writer.Commit();
}

} // namespace platform::ini
