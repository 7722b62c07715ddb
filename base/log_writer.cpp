/*
 * Formats messages into stamped lines and appends them to a log file, keeping one writer for the
 * module that is created on demand. A message passes Admit, is formatted into a member buffer
 * under m_lock and goes to WriteLine, which follows a changed folder, opens or rotates the file
 * and writes. OpenFile trims the folder first, then OpenNamedFile opens the new file and takes the
 * shared flock that keeps trimming off it. These methods take m_lock again while holding it, so
 * CMutexLock has to let its owner re-enter.
 */
#include "base/log_writer.h"

#include "base/log_folder.h"
#include "base/module_path.h"
#include "base/text_helpers.h"
#include "base/tick.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "platform/program_paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kModuleNameMax = 259;
constexpr int kOpenAttempts = 5;

// One writer per module: this code is linked privately into every module.
std::mutex g_instanceLock;
// Guarded by g_instanceLock and owner of the pointer GetInstance hands out, which is valid only
// until DeleteInstance.
std::unique_ptr<CLogWriter> g_instance;

std::tm LocalNow()
{
    const time_t now = time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

CLogWriter::CLogWriter(const std::string& baseDir) : CLogWriter(baseDir, baseDir + "Log/") {}

CLogWriter::CLogWriter(const std::string& settingsDir, const std::string& logFolder)
    : m_settingsPath(settingsDir + "LOG.INI"), m_folder(logFolder)
{
    m_openStamp = LocalNow();
    m_nameStamp = m_openStamp;
    m_line[0] = '\0';
    m_format[0] = '\0';
    m_wideFormat[0] = L'\0';
    m_lastSettingsRead = platform::GetTickCount();
    ReadSettings();
}

CLogWriter::~CLogWriter() { CloseFile(); }

CLogWriter* CLogWriter::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (!g_instance) {
        try {
            // If memory runs out, g_instance stays empty and the next call tries again.
            g_instance.reset(new CLogWriter(GetModuleDir(), DefaultLogFolder()));
            g_instance->m_followUserFolder = true;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return g_instance.get();
}

std::string CLogWriter::FolderPath()
{
    CAutoLock lock(&m_lock);
    // m_folder catches up only at the next WriteLine, so the current default is computed here.
    if (m_followUserFolder)
        return DefaultLogFolder();
    return m_folder;
}

std::string CLogWriter::DefaultLogFolder() { return platform::UserConfigDir() + "Log/"; }

void CLogWriter::DeleteInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    g_instance.reset();
}

void CLogWriter::SetModuleName(const char* name)
{
    if (!name)
        return;
    CAutoLock lock(&m_lock);
    m_moduleName.assign(name, strnlen(name, kModuleNameMax));
}

void CLogWriter::SetModuleName(const wchar_t* name)
{
    if (!name)
        return;
    // File names are UTF-8 here.
    const std::string utf8 = platform::WideToUtf8(name);
    SetModuleName(utf8.c_str());
}

void CLogWriter::ReadSettings()
{
    m_level = platform::ProfileGetInt("LOG", "LEVEL", 2, m_settingsPath);
    int size = platform::ProfileGetInt("LOG", "SIZE", 5, m_settingsPath);
    if (size <= 5 || size > 1024)
        size = 5;
    m_sizeMb = size;
}

// Re-reads the settings once a minute, then tests the level. Runs outside the
// lock: a settings change racing with a write affects at most that line.
bool CLogWriter::Admit(int level)
{
    const uint32_t last = m_lastSettingsRead.load();
    // Only the level takes effect at once; a new SIZE is used when OpenFile next trims.
    if (IsTimeElapsed(last, kSettingsPeriodMs)) {
        ReadSettings();
        m_lastSettingsRead = platform::GetTickCount();
    }
    return level >= m_level.load();
}

void CLogWriter::Write(CLogWriter* writer, int level, const char* format, ...)
{
    // The level is tested before locking and formatting, so a rejected message costs neither.
    if (!writer || !format || !writer->Admit(level))
        return;
    // Held through WriteLine, since m_format is shared by the threads and is still read there.
    CAutoLock lock(&writer->m_lock);
    writer->m_format[0] = '\0';
    va_list args;
    va_start(args, format);
    vsnprintf(writer->m_format, sizeof(writer->m_format), format, args);
    va_end(args);
    writer->m_format[kBufferSize - 1] = '\0';
    writer->WriteLine(writer->m_format);
}

void CLogWriter::Write(CLogWriter* writer, int level, const wchar_t* format, ...)
{
    if (!writer || !format || !writer->Admit(level))
        return;
    CAutoLock lock(&writer->m_lock);
    writer->m_wideFormat[0] = L'\0';
    va_list args;
    va_start(args, format);
    // Returns -1 when the text was cut; the buffer then holds the part that fit.
    vswprintf(writer->m_wideFormat, kBufferSize, format, args);
    va_end(args);
    writer->m_wideFormat[kBufferSize - 1] = L'\0';
    // A cut conversion still leaves the terminated part that fit.
    WideToAnsi(writer->m_wideFormat, writer->m_format, kBufferSize);
    writer->WriteLine(writer->m_format);
}

void CLogWriter::WriteLine(const char* text)
{
    if (!text)
        return;
    CAutoLock lock(&m_lock);
    if (m_followUserFolder) {
        std::string folder = DefaultLogFolder();
        if (folder != m_folder) {
            CloseFile();
            m_folder = std::move(folder);
        }
    }
    if (m_fd < 0 && !OpenFile())
        return;
    struct stat st {};
    // Measures the file itself, so bytes appended through another descriptor count too. The test
    // comes before the write, so the line that crosses kRotateSize still goes into the old file.
    if (fstat(m_fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > kRotateSize) {
        CloseFile();
        if (!OpenFile())
            return;
    }

    const std::tm now = LocalNow();
    char stamp[64]; // 24 bytes in practice; room for any tm values
    snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d   %02d:%02d:%02d   ", now.tm_year + 1900, now.tm_mon + 1,
             now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    int length = snprintf(m_line, sizeof(m_line), "%s%s\r\n", stamp, text);
    if (length < 0)
        return;
    // snprintf returns the length the whole line would have had. A longer one is sent as 10239
    // bytes, with CR at index 10237 and LF at 10238; the terminator is not written.
    if (length >= kBufferSize) {
        // Cut line: keep its end of line.
        length = kBufferSize - 1;
        m_line[length - 2] = '\r';
        m_line[length - 1] = '\n';
    }
    // Appends (O_APPEND); write errors are ignored.
    const ssize_t written = write(m_fd, m_line, static_cast<size_t>(length));
    if (written > 0)
        m_written += static_cast<uint64_t>(written);
}

bool CLogWriter::OpenFile()
{
    CAutoLock lock(&m_lock);
    if (m_fd >= 0)
        return true;
    // Runs before the new file is opened, so a new name is neither counted nor a candidate. On
    // rotation WriteLine has closed the old file, whose lock is gone, so it may be deleted here.
    TrimLogFolder(m_folder, m_sizeMb.load(), false);

    m_openStamp = LocalNow();
    m_nameStamp = LocalNow();
    const std::tm& a = m_openStamp;
    const std::tm& b = m_nameStamp;
    char name[128];
    snprintf(name, sizeof(name), "%4d-%02d-%02d %02d-%02d-%02d----%4d-%02d-%02d %02d-%02d-%02d.log",
             a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec, b.tm_year + 1900,
             b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec);
    // For example player----unknow----2013-07-30 08-05-09----2013-07-30 08-05-09.log. The stamps
    // count seconds, so another open within the same second by the same program and module leads
    // to the same name and appends to that file.
    const std::string path = m_folder + GetExeName() + "----" + m_moduleName + "----" + name;
    MakeDirPath(m_folder);
    return OpenNamedFile(path);
}

// Opens path and holds a shared flock on it, so that trimming (which must get
// an exclusive one) leaves it alone. Should trimming have removed the name
// between the open and the lock, the file is opened again under that name.
bool CLogWriter::OpenNamedFile(const std::string& path)
{
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        struct stat held {}, named {};
        // The shared lock waits while a trimmer holds its exclusive one. If the trimmer unlinked
        // the name meanwhile, stat fails or finds another inode, and the next attempt creates the
        // file anew.
        if (flock(fd, LOCK_SH) == 0 && fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_filePath = path;
            m_written = static_cast<uint64_t>(held.st_size);
            return true;
        }
        close(fd);
    }
    return false;
}

void CLogWriter::CloseFile()
{
    CAutoLock lock(&m_lock);
    // Closing the descriptor also gives up the shared flock, which lets trimming delete the file.
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_filePath.clear();
    m_written = 0;
}

std::string CLogWriter::CurrentFilePath()
{
    CAutoLock lock(&m_lock);
    return m_filePath;
}
