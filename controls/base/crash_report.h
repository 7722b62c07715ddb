#pragma once
// The crash report writer: a handler of the fatal signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) that writes a text report with a backtrace into
// "<program folder>Mdump/<name>_YYYY_MM_DD hh-mm-ss.dmp" (local time), then
// lets the default action of the signal follow, so the process still dies
// with that signal (and leaves a core file where the system keeps them).
//
// The handler allocates nothing and takes no lock: the folder, name and
// program path are prepared when the writer is installed, the local time is
// the real-time clock plus the UTC offset in force at installation, and the
// backtrace code is loaded at installation. Each fatal signal writes one file;
// a second thread crashing meanwhile waits for the first report to finish.
#include <ctime>
#include <string>

class CMiniDumper {
public:
    // Installs the handler with the application name used in file names
    // ("Application" for null); the program installs one with "orvex_debug"
    // while it loads. Reports go to <program folder>Mdump/, or to the
    // temporary folder when the program folder is unknown.
    explicit CMiniDumper(const wchar_t* appName);
    // The same with the report folder given (ending in '/'); for tests.
    CMiniDumper(const wchar_t* appName, const std::string& folder);
    // Restores the actions that were in force before, when this writer is
    // the installed one.
    ~CMiniDumper();
    CMiniDumper(const CMiniDumper&) = delete;
    CMiniDumper& operator=(const CMiniDumper&) = delete;

    const std::string& AppName() const { return m_appName; }
    const std::string& Folder() const { return m_folder; }

    // <program folder>Mdump/, or the temporary folder when the program folder is unknown.
    static std::string DefaultFolder();
    // "<name>_YYYY_MM_DD hh-mm-ss.dmp" of a local time.
    static std::string DumpFileName(const std::string& appName, const std::tm& local);

private:
    void Install();

    std::string m_appName;
    std::string m_folder;
    bool m_installed = false;
};
