/*
 * Starts the program for a journey and gathers what it leaves behind. Start puts the server's port
 * into the user's config.ini through SetIniValue, then launches the child with m_outputPath for
 * its output, the file LogTail and Printed read back. LogTail and ToolkitWarnings also read the
 * Log folder under UserFolder. That path is worked out from the test's environment at each call,
 * so XDG_CONFIG_HOME and HOME must not change between Start and the reading.
 */
#include "testsupport/journey/program_process.h"

#include "testsupport/journey/journey_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace journey {

namespace {

namespace fs = std::filesystem;

// Only this name goes on the command line; the password itself travels in the child's environment.
constexpr const char* kPasswordVariable = "TARVENOR_JOURNEY_PASSWORD";

std::string Trimmed(std::string line)
{
    // getline leaves the "\r" of a CRLF file on the line; kept, it would stop "[CONFIG]" from
    // matching and be doubled when the line is written again.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool SameName(std::string a, std::string b)
{
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return lower(std::move(a)) == lower(std::move(b));
}

} // namespace

bool SetIniValue(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value)
{
    std::vector<std::string> lines;
    {
        // The inner scope closes the file before it is opened again for truncation. A missing file
        // gives no lines, so the result is just the section and the setting.
        std::ifstream in(path, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(Trimmed(line));
    }
    const std::string setting = key + "=" + value;
    bool inSection = false;
    bool done = false;
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (!line.empty() && line.front() == '[') {
            // The next section begins and the key has not turned up: with "[CONFIG]", "Lang=en",
            // "[Other]", the setting goes in just before "[Other]".
            if (inSection && !done) {
                out.push_back(setting);
                done = true;
            }
            inSection = SameName(line, "[" + section + "]");
        } else if (inSection && !done && SameName(line.substr(0, line.find('=')), key)) {
            out.push_back(setting);
            done = true;
            continue;
        }
        out.push_back(line);
    }
    // Here the section was either the last one, and the setting joins its end, or absent, and its
    // header comes first.
    if (!done) {
        if (!inSection)
            out.push_back("[" + section + "]");
        out.push_back(setting);
    }
    // A folder that could not be made shows as the file failing to open, which the return value
    // reports.
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : out)
        file << line << "\r\n";
    return static_cast<bool>(file);
}

ProgramProcess::ProgramProcess(const std::string& folder) : m_outputPath(folder + "/tarvenor-output.log") {}

std::string ProgramProcess::UserFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_CONFIG_HOME counts as unset; HOME=/tmp/t then gives /tmp/t/.config/orvex.
    return (config && *config ? std::string(config) : std::string(home ? home : ".") + "/.config") + "/orvex";
}

bool ProgramProcess::Start(uint16_t directoryPort, const std::vector<std::string>& options)
{
    if (!SetIniValue(UserFolder() + "/config.ini", "CONFIG", "DirPort", std::to_string(directoryPort)))
        return false;
    std::vector<std::string> args = {ProgramFolder() + "/tarvenor", "--server", "127.0.0.1", "--user", "demo",
                                     "--password-env", kPasswordVariable, "--auto-login"};
    args.insert(args.end(), options.begin(), options.end());
    // The temporary stream closes at the end of this statement, so the marker is in the file
    // before the child starts. Printed skips lines by this prefix.
    std::ofstream(m_outputPath, std::ios::app) << "---- start " << ++m_starts << "\n";
    return m_process.Start(args, EnvironmentWith({std::string(kPasswordVariable) + "=demo"}), m_outputPath);
}

std::string ProgramProcess::LogTail(size_t lines) const
{
    std::ostringstream out;
    out << "-- tarvenor output (" << m_outputPath << "):\n" << FileTail(m_outputPath, lines);
    // The newest file of its log folder.
    fs::path newest;
    fs::file_time_type newestTime;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop, not an exception.
    for (const auto& entry : fs::directory_iterator(UserFolder() + "/Log", error)) {
        if (!entry.is_regular_file() || (!newest.empty() && entry.last_write_time() <= newestTime))
            continue;
        newest = entry.path();
        newestTime = entry.last_write_time();
    }
    if (!newest.empty())
        out << "-- tarvenor log (" << newest.string() << "):\n" << FileTail(newest.string(), lines);
    return out.str();
}

std::vector<std::string> ProgramProcess::Printed() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_outputPath);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.rfind("---- start ", 0) != 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> ProgramProcess::ToolkitWarnings()
{
    std::vector<std::string> warnings;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(UserFolder() + "/Log", error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (line.find("-CRITICAL: ") != std::string::npos || line.find("-WARNING: ") != std::string::npos ||
                line.find("-ERROR: ") != std::string::npos)
                warnings.push_back(Trimmed(line));
    }
    return warnings;
}

} // namespace journey
