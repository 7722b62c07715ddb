/*
 * Checks the module loader, the program and user folders, and the tick counter through their
 * public calls. The loader test opens a real module and calls into it, then follows the handle
 * through a move and a close. The folder test changes the process environment, so it saves the two
 * variables first and puts them back at the end. The tick test relies on the scope of its manual
 * clock to bring the real one back.
 */
#include "platform/dyn_lib.h"
#include "platform/program_paths.h"
#include "platform/tick_clock.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

TEST(DynLib, LoadsResolvesAndReportsFailures)
{
    platform::DynLib lib;
    EXPECT_FALSE(lib.Open("/nonexistent/libnothing.so"));
    EXPECT_FALSE(lib.LastError().empty());
    EXPECT_EQ(lib.Symbol("TestModuleAnswer"), nullptr);

    // The path is a build-time macro; the test stops here on failure because the next steps call
    // into the module.
    ASSERT_TRUE(lib.Open(TEST_MODULE_PATH)) << lib.LastError();
    auto answer = lib.Function<int (*)()>("TestModuleAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.Symbol("NoSuchEntry"), nullptr);

    platform::DynLib moved = std::move(lib);
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
}

TEST(ProgramPaths, ProgramDirAndUserConfigDir)
{
    const std::string dir = platform::ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(platform::ProgramPath(), dir + "platform_tests");

    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/x/cfg/", 1);
    EXPECT_EQ(platform::UserConfigDir(), "/x/cfg/orvex/");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/op", 1);
    EXPECT_EQ(platform::UserConfigDir(), "/home/op/.config/orvex/");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    EXPECT_EQ(platform::UserConfigDir(), "/home/op/.config/orvex/");
    setenv("HOME", savedHome.c_str(), 1);
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(TickClock, ManualClockReplacesTheRealOne)
{
    {
        platform::ScopedManualTicks clock(100);
        EXPECT_EQ(platform::GetTickCount(), 100u);
        // 100 + 0xFFFFFFFF is 2^32 + 99, which leaves 99 in 32 bits.
        clock.Advance(0xFFFFFFFFu);
        EXPECT_EQ(platform::GetTickCount(), 99u) << "wraps like the 32-bit counter";
    }
    const uint32_t a = platform::GetTickCount();
    const uint32_t b = platform::GetTickCount();
    // The unsigned difference stays right even if the counter wraps between the two readings.
    EXPECT_LT(static_cast<uint32_t>(b - a), 1000u) << "the real clock is back";
}
