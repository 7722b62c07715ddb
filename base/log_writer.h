#pragma once
// The diagnostic log of one module: dated text files in a "Log/" folder, with
// the level and the folder's size limit read from LOG.INI.
//
// Every module (the program and each shared library) links its own copy of
// this code with hidden visibility, so each has its own writer; the writers of
// a process share only the folder and the settings file.
#include "base/mutex_lock.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

class CLogWriter {
public:
    static constexpr int kBufferSize = 10240;
    static constexpr uint64_t kRotateSize = 1048576;
    static constexpr uint32_t kSettingsPeriodMs = 60000;

    // baseDir ends in '/': the settings are baseDir + "LOG.INI", the files go
    // into baseDir + "Log/". The settings are read here.
    explicit CLogWriter(const std::string& baseDir);
    // Settings from settingsDir + "LOG.INI", files into logFolder (ends in '/').
    CLogWriter(const std::string& settingsDir, const std::string& logFolder);
    ~CLogWriter();
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    // The module's writer, created on first use: settings from LOG.INI beside
    // the executable, files in the user's folder (DefaultLogFolder, followed
    // when it changes), since the program folder may be read-only. Null only
    // when memory runs out.
    static CLogWriter* GetInstance();
    // Closes the file and destroys the module's writer.
    static void DeleteInstance();
    // ${XDG_CONFIG_HOME:-~/.config}/orvex/Log/.
    static std::string DefaultLogFolder();

    // Name used in the names of files opened from now on (up to 259 bytes).
    void SetModuleName(const char* name);
    void SetModuleName(const wchar_t* name);

    // Writes one line when level reaches LEVEL; the message is formatted with
    // printf rules and cut at 10240 bytes. A null writer does nothing.
    static void Write(CLogWriter* writer, int level, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // Wide form: the message (at most 10240 wide characters) is converted to the
    // legacy code page, so files hold narrow text either way. On Linux a wide
    // format takes wide strings with %ls; %s expects a narrow char* argument.
    static void Write(CLogWriter* writer, int level, const wchar_t* format, ...);

    // Reads LEVEL (default 2) and SIZE (MB; default 5, values outside 6..1024 become 5).
    void ReadSettings();
    // Stamps text and appends it as a CR LF line, opening or rotating the file as
    // needed. The line is dropped when no file can be opened.
    void WriteLine(const char* text);
    // Trims the folder and opens the file named for now; succeeds at once when
    // a file is already open.
    bool OpenFile();

    int Level() const { return m_level.load(); }
    int SizeMb() const { return m_sizeMb.load(); }
    std::string FolderPath();
    // Path of the open file; empty when none is open.
    std::string CurrentFilePath();

private:
    bool Admit(int level);
    void CloseFile();
    bool OpenNamedFile(const std::string& path);

    const std::string m_settingsPath;
    std::string m_folder;          // guarded by m_lock
    bool m_followUserFolder = false; // the module's writer: m_folder follows DefaultLogFolder
    std::atomic<int> m_level{2};
    std::atomic<int> m_sizeMb{5};
    std::atomic<uint32_t> m_lastSettingsRead{0};

    CMutexLock m_lock; // guards everything below
    std::string m_moduleName = "unknow";
    int m_fd = -1;
    std::string m_filePath;
    uint64_t m_written = 0;
    std::tm m_openStamp{};
    std::tm m_nameStamp{};
    char m_line[kBufferSize];
    char m_format[kBufferSize];
    wchar_t m_wideFormat[kBufferSize];
};
