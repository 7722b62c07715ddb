// The window tests' displays kept between processes (cmake/test-env.sh with
// TARVENOR_DISPLAY_POOL): the next process gets the server of the one
// before, in the state of a fresh one; processes at the same time get
// displays of their own; an idle server stops by itself.
#include "testsupport/eventually.h"
#include "testsupport/journey/child_process.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <signal.h>
#include <sys/types.h>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SlotServer {
    std::string number;
    pid_t keeper = 0; // the process that runs and stops the server
};

// The server a slot of the pool records: its display number and keeper.
SlotServer RecordedServer(const TempFolder& pool, int slot)
{
    SlotServer server;
    std::istringstream in(ReadFile(pool.File(std::to_string(slot) + ".server")));
    in >> server.number >> server.keeper;
    return server;
}

struct ProbeView {
    std::string display;
    std::string state; // pointer, focus and keys held as the probe found them
};

// Runs the display probe the way CTest runs a window test.
ProbeView RunProbe(const TempFolder& pool, const std::string& mode)
{
    const std::string log = pool.File("probe.log");
    std::remove(log.c_str());
    std::vector<std::string> args = {TEST_ENV_DISPLAY, DISPLAY_STATE_PROBE};
    if (!mode.empty())
        args.push_back(mode);
    const int status =
        journey::RunToEnd(args, journey::EnvironmentWith({"TARVENOR_DISPLAY_POOL=" + pool.Path()}, {"DISPLAY"}),
                          std::chrono::seconds(30), log);
    const std::string output = ReadFile(log);
    EXPECT_EQ(status, 0) << output;
    std::smatch found;
    ProbeView view;
    if (std::regex_search(output, found, std::regex("display (:[0-9]+) (.*)\n")))
        view = {found[1], found[2]};
    return view;
}

// Running, not ended (an ended server nobody has reaped yet counts as ended).
bool Alive(pid_t pid)
{
    if (pid <= 0 || kill(pid, 0) != 0)
        return false;
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

TEST(DisplayPool, TheNextProcessGetsTheSameServerAsAFreshOneAndAnIdleServerStops)
{
    TempFolder pool("display-pool");
    ASSERT_FALSE(pool.Path().empty());
    const std::string fresh = "pointer 960,540 focus pointer-root keys 0";

    const ProbeView first = RunProbe(pool, "disturb");
    EXPECT_EQ(first.state, fresh);
    const SlotServer server = RecordedServer(pool, 0);
    ASSERT_TRUE(Alive(server.keeper));
    EXPECT_EQ(":" + server.number, first.display);

    // The first left the pointer at 10,10, the focus on nothing and Shift down.
    const ProbeView second = RunProbe(pool, "");
    EXPECT_EQ(second.display, first.display);
    EXPECT_EQ(second.state, fresh);
    EXPECT_EQ(RecordedServer(pool, 0).keeper, server.keeper);

    // Nobody uses it: its keeper stops it within about 20 s, and ends.
    const std::string socket = "/tmp/.X11-unix/X" + server.number;
    EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(socket); }, std::chrono::seconds(60)));
    EXPECT_TRUE(Eventually([&] { return !Alive(server.keeper); }, std::chrono::seconds(10)));
    EXPECT_EQ(RecordedServer(pool, 0).keeper, 0);
}

TEST(DisplayPool, ProcessesAtTheSameTimeHaveDisplaysOfTheirOwn)
{
    TempFolder pool("display-pool");
    ASSERT_FALSE(pool.Path().empty());
    const auto env = journey::EnvironmentWith({"TARVENOR_DISPLAY_POOL=" + pool.Path()}, {"DISPLAY"});
    // Each holds its display until a file appears, so both run at once.
    const std::string go = pool.File("go");
    const std::string script = "echo \"display $DISPLAY\"; while [ ! -e '" + go + "' ]; do sleep 0.1; done";
    journey::ChildProcess a, b;
    ASSERT_TRUE(a.Start({TEST_ENV_DISPLAY, "/bin/sh", "-c", script}, env, pool.File("a.log")));
    ASSERT_TRUE(b.Start({TEST_ENV_DISPLAY, "/bin/sh", "-c", script}, env, pool.File("b.log")));
    auto displayOf = [](const std::string& log) {
        std::smatch found;
        const std::string text = ReadFile(log);
        return std::regex_search(text, found, std::regex("display (:[0-9]+)")) ? std::string(found[1]) : "";
    };
    EXPECT_TRUE(Eventually([&] { return !displayOf(a.LogPath()).empty() && !displayOf(b.LogPath()).empty(); },
                           std::chrono::seconds(30)));
    EXPECT_NE(displayOf(a.LogPath()), displayOf(b.LogPath()));
    std::ofstream(go).put('\n');
    EXPECT_EQ(a.WaitForExit(std::chrono::seconds(10)), 0);
    EXPECT_EQ(b.WaitForExit(std::chrono::seconds(10)), 0);
    // Both servers stop before the pool's folder goes.
    const pid_t keepers[] = {RecordedServer(pool, 0).keeper, RecordedServer(pool, 1).keeper};
    for (pid_t keeper : keepers) {
        EXPECT_TRUE(Alive(keeper)) << keeper << " " << ReadFile(a.LogPath()) << ReadFile(b.LogPath());
        EXPECT_TRUE(Eventually([&] { return !Alive(keeper); }, std::chrono::seconds(60)));
    }
}

} // namespace
