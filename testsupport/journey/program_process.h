#pragma once
// The real program (build/bin/tarvenor, the binary scripts/run.sh runs) as
// a process of the journey: on the journey's display, with the test's own
// HOME and XDG folders, the server's directory port in the user's
// config.ini, logging in by itself as demo.
#include "testsupport/journey/child_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace journey {

class ProgramProcess {
public:
    // folder takes its output.
    explicit ProgramProcess(const std::string& folder);

    // Writes DirPort into ${XDG_CONFIG_HOME}/orvex/config.ini (keeping what
    // else it holds) and starts the program logging in to 127.0.0.1 as demo,
    // with these options besides.
    bool Start(uint16_t directoryPort, const std::vector<std::string>& options = {});
    // Ends it as its window manager's close would not: SIGTERM, then SIGKILL.
    void Stop() { m_process.Stop(); }
    bool Running() { return m_process.Running(); }
    ChildProcess& Process() { return m_process; }

    // The user's configuration folder of the program (${XDG_CONFIG_HOME}/orvex).
    static std::string UserFolder();
    // The last lines of its output and of its newest log file.
    std::string LogTail(size_t lines = 40) const;
    // What it printed on standard output and error (the journey's own start
    // markers left out).
    std::vector<std::string> Printed() const;
    // The toolkit's warnings and criticals in the user's log files
    // ("Gtk-CRITICAL: …", "GLib-WARNING: …").
    static std::vector<std::string> ToolkitWarnings();

private:
    std::string m_outputPath;
    ChildProcess m_process;
    int m_starts = 0;
};

// Sets KEY=value in [section] of an ini file (made when missing), keeping
// every other line; CRLF line ends as the program writes them.
bool SetIniValue(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value);

} // namespace journey
