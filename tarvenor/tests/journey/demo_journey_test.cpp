// The demo of scripts/run.sh (scripts/demo.sh): live video and a playing
// recording on screen at the same time; afterwards no connection of the
// program left half-closed, a terminal without the program's prints or
// toolkit warnings, and the user's settings as they were before the demo.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/journey/child_process.h"
#include "testsupport/journey/journey_paths.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace journey;

// The child of parent whose command is name; 0 when there is none.
pid_t ChildNamed(pid_t parent, const std::string& name)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    pid_t found = 0;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == name) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

// The process's TCP connections that the peer closed and the process did
// not (CLOSE-WAIT): its socket inodes matched in the kernel's tables.
size_t HalfClosedSockets(pid_t pid)
{
    const std::string base = "/proc/" + std::to_string(pid);
    std::set<std::string> inodes;
    if (DIR* fds = opendir((base + "/fd").c_str())) {
        while (const dirent* entry = readdir(fds)) {
            char target[64] = {};
            const std::string link = base + "/fd/" + entry->d_name;
            if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind("socket:[", 0) == 0)
                inodes.insert(std::string(target).substr(8, std::string(target).size() - 9));
        }
        closedir(fds);
    }
    size_t halfClosed = 0;
    for (const char* table : {"/net/tcp", "/net/tcp6"}) {
        std::ifstream in(base + table);
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string field; fields >> field;)
                f.push_back(field);
            constexpr const char* kCloseWait = "08";
            if (f.size() > 9 && f[3] == kCloseWait && inodes.count(f[9]))
                ++halfClosed;
        }
    }
    return halfClosed;
}

// Lines of the demo's output that neither the demo script wrote nor a
// missing sound card's library explains: the program's own prints and the
// toolkit's warnings.
std::vector<std::string> ProgramTerminalLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.rfind("platform-sim runs on ", 0) == 0 || line.rfind("Logs go to ", 0) == 0 ||
            line.rfind("ALSA lib ", 0) == 0)
            continue;
        lines.push_back(line);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

class DemoJourney : public JourneyTest {};

// The record page's player (its part left of the polling window), and the
// polling window's first two cells: the demo opens that popup in the bottom
// right corner, over the record page.
constexpr ScreenRect kRecordPlayer{252, 117, 660, 570};
constexpr ScreenRect kLivePreview{1174, 584, 730, 222};

// Waits for the demo to keep its live video on screen beside the record
// page, and for pictures on screen.
TEST_F(DemoJourney, DemoEndsWithLiveVideoAndAPlayingRecordingOnScreen)
{
    const ServerRecord record(Folder() + "/demo-record.jsonl");
    // The operator's own configuration holds setting 168 off.
    const std::string config = ProgramProcess::UserFolder() + "/config.ini";
    ASSERT_TRUE(SetIniValue(config, "CONFIG", "ChuanStandard", "0"));
    ChildProcess demo;
    const std::vector<std::string> env =
        EnvironmentWith({"TARVENOR_DEMO_BIN=" + ProgramFolder(), "TARVENOR_DEMO_PORT=0",
                         "TARVENOR_DEMO_SIM_OPTIONS=--tile-idle-ms 1000 --record " + record.Path(), "TARVENOR_JOURNEY_PASSWORD=demo"});
    ASSERT_TRUE(demo.Start({"/bin/bash", SourceFolder() + "/scripts/demo.sh", "--password-env",
                            "TARVENOR_JOURNEY_PASSWORD", "--auto-login"},
                           env, Folder() + "/demo-output.log"));
    // The demo's steps, as the server saw them: the first vehicle's live
    // video, the search of its recordings, one of them played.
    ASSERT_TRUE(record.WaitFor(Kind("live-open"), std::chrono::seconds(60))) << FileTail(Folder() + "/demo-output.log", 30);
    ASSERT_TRUE(record.WaitFor(Kind("record-search")));
    ASSERT_TRUE(record.WaitFor(Kind("playback-open")));
    // Both on screen at once.
    EXPECT_TRUE(WaitForMovingPictures(kRecordPlayer)) << "the recording plays";
    EXPECT_TRUE(WaitForMovingPictures(kLivePreview)) << "the live video plays beside it";
    EXPECT_EQ(record.Count(Kind("live-close")), 0u) << "the live streams stay open";

    // Every connection whose peer closed it (the login's, the searches',
    // the download's) is closed by the program too.
    // The map's tile connection ends (the demo server closes one that is
    // silent for a second).
    ASSERT_TRUE(record.WaitFor(Kind("record-download-end")));
    ASSERT_TRUE(record.WaitFor(Kind("tile-connection-end")));
    const pid_t program = ChildNamed(demo.Pid(), "tarvenor");
    ASSERT_NE(program, 0);
    EXPECT_TRUE(Eventually([&] { return HalfClosedSockets(program) == 0; }, std::chrono::seconds(30)))
        << HalfClosedSockets(program) << " connections left half-closed";

    // The terminal holds no print of the program and no toolkit warning.
    const std::vector<std::string> printed = ProgramTerminalLines(Folder() + "/demo-output.log");
    EXPECT_TRUE(printed.empty()) << Joined(printed);
    // Nor does its log: the toolkit diagnostics go there, and it had room to
    // lay out every control.
    const std::vector<std::string> warnings = ProgramProcess::ToolkitWarnings();
    EXPECT_TRUE(warnings.empty()) << Joined(warnings);

    demo.Stop();
    // The demo turned setting 168 on for its run only.
    std::ifstream after(config);
    const std::string text((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ChuanStandard=0"), std::string::npos) << text;
    EXPECT_EQ(text.find("ChuanStandard=1"), std::string::npos) << text;
}

} // namespace
