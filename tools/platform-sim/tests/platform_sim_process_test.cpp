// The platform-sim program as a process: start it, read its printed port,
// log in over UDP as its users, stop it with SIGTERM.
#include "base/login_records.h"
#include "base/md5_digest.h"
#include "base/net_head.h"

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Runs the built platform-sim executable as a child process and checks it from outside: by its
// printed lines, UDP logins on loopback, signals and its exit status. Each start follows one path:
// a pipe takes the child's output, posix_spawn starts it, and the parent closes its own write end
// so that the end of the output can be seen. The login tests must first read the line with the
// ports, since the login goes to the port printed there. SIGTERM then ends the child and waitpid
// collects it. RunProgram does all of this in one call for the option checks, and the tests skip
// when the executable has not been built.
extern char** environ;

namespace {

// Works from the test binary's own location, so the working directory does not matter:
// /x/build/tests/t gives /x/build/bin/platform-sim. When the link cannot be read the path is
// empty, which the callers' exists() check treats like a program that was not built.
std::filesystem::path ProgramPath()
{
    char self[PATH_MAX] = {};
    // readlink writes no terminating zero; the returned count is the length, and the string below
    // is built from it.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return {};
    // Tests live in <build>/tests, programs in <build>/bin.
    return std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path().parent_path() / "bin" /
           "platform-sim";
}

// Reads from fd until a whole line arrived or ms passed.
std::string ReadLine(int fd, int ms)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The result can hold more than one line, or only part of one after a time-out: read takes
    // whatever is there, and the loop ends as soon as a newline is among it. Callers therefore
    // parse the start or search with find.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 100 ms brings the loop back to its deadline check; a slice without
        // data, or one cut short by a signal, just starts the next.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // Zero means that all write ends of the pipe are closed. The text gathered so far is still
        // returned, so an empty result means silence or the end of the output.
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    return line;
}

// One login request of user with the password's digest, as the client
// sends it; false when no answer came.
bool LoginOnce(uint16_t port, const char* user, const char* password, _tagLoginRet& answer)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Zeroed first, so that the fields not set below go out as zeros and no stack bytes reach the
    // wire.
    _tagLoginReq request{};
    NetHeadInit(request.head, kNetTypeLogin, kLoginCmdLogin, sizeof(request), nullptr, 1);
    std::strcpy(request.data.szUser, user);
    // An empty password leaves the digest field empty instead of sending the digest of an empty
    // text; the case demo with "" takes this way.
    if (*password != '\0')
        Md5HexText(password, request.data.szPassword, sizeof(request.data.szPassword) - 1);
    request.data.uiMode = 1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    bool answered = false;
    // A datagram is sent whole or not at all, so a differing count means failure, and the function
    // returns false without the ten-second wait.
    if (::sendto(fd, &request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) ==
        static_cast<ssize_t>(sizeof(request))) {
        pollfd p{fd, POLLIN, 0};
        // A datagram shorter than the answer record counts as no answer, so the caller never reads
        // a half-filled one.
        answered = ::poll(&p, 1, 10000) > 0 &&
                   ::recv(fd, &answer, sizeof(answer), 0) == static_cast<ssize_t>(sizeof(answer));
    }
    ::close(fd);
    return answered;
}

TEST(PlatformSimProcess, StartLoginStop)
{
    const std::filesystem::path program = ProgramPath();
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "program not built: " << program;

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes into the pipe here; the child's error output stays with the test's
    // own. The file actions run in the child in the order they are added.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = program.string();
    std::vector<std::string> args = {path, "--vehicles", "3", "--seconds", "120", "--account", "guest:guest-pw"};
    // These pointers lead into the strings of args, which must stay alive and unchanged until
    // posix_spawn has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ), 0);
    // The child has its own descriptors by now. The parent's write end must be closed too, or the
    // pipe would never report its end and ReadLine would wait out its full time.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Stops the program whatever the test's outcome.
    struct Reaper {
        pid_t pid;
        int status = 0;
        // Set once waitpid has collected the child. The destructor after an explicit Stop then
        // sends no second signal to a pid that the system may have given to another process.
        bool reaped = false;
        // Blocks until the child has ended. The result is the raw wait status, to be read with
        // WIFEXITED and WEXITSTATUS; a repeated call returns the stored one.
        int Stop()
        {
            if (!reaped && ::kill(pid, SIGTERM) == 0 && ::waitpid(pid, &status, 0) == pid)
                reaped = true;
            return status;
        }
        ~Reaper() { Stop(); }
    } reaper{pid};

    const std::string line = ReadLine(out[0], 20000);
    unsigned port = 0;
    unsigned dataPort = 0;
    // Two conversions must succeed. This is an expectation and not an assertion, so that the stop
    // and the exit status are still checked when the line is missing or different.
    const bool parsed = std::sscanf(line.c_str(), "platform-sim directory port %u data port %u", &port, &dataPort) == 2;
    EXPECT_TRUE(parsed) << line;

    if (parsed) {
        // The demo's users log in with their own passwords only; others are refused.
        const struct {
            const char* user;
            const char* password;
            // The value expected in the answer's head; 0 stands for an accepted login.
            uint8_t result;
        } cases[] = {
            {"demo", "demo", 0},
            {"demo", "wrong", kLoginOutcomeWrongPassword},
            {"demo", "", kLoginOutcomeWrongPassword},
            {"guest", "guest-pw", 0},          // --account
            {"guest", "demo", kLoginOutcomeWrongPassword},
            {"admin", "demo", kLoginOutcomeNoSuchUser},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.user) + "/" + c.password);
            _tagLoginRet answer{};
            // A failed assertion leaves the test at once; the reaper's destructor then stops the
            // child.
            ASSERT_TRUE(LoginOnce(static_cast<uint16_t>(port), c.user, c.password, answer));
            // The answer carries the request's command plus one.
            EXPECT_TRUE(NetHeadMatch(answer.head, kNetTypeLogin, kLoginCmdLogin + 1));
            EXPECT_EQ(answer.head.ucResult, c.result);
            // Only an accepted login has its address checked; its port must be the one the request
            // was sent to.
            if (c.result == 0) {
                EXPECT_EQ(answer.addr.usPort, port);
            }
        }
    }

    const int status = reaper.Stop();
    ASSERT_TRUE(reaper.reaped);
    // True only if the program handled SIGTERM and left by itself. The signal's default action
    // would end it as signalled, not exited.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // What the child wrote before its end stays in the pipe, so this line can be read after the
    // child has been reaped.
    EXPECT_NE(ReadLine(out[0], 5000).find("stopped"), std::string::npos);
    ::close(out[0]);
}

// --add-vehicle-after: the vehicle comes after the given seconds, or at
// SIGHUP before them, and the logged-in client is sent the device-change
// notice.
struct VehicleAddition {
    // Handed to the program unchanged as the option's value, in seconds.
    const char* after;
    bool hangUpOnLogin; // SIGHUP once the login is answered
};

class AddedVehicle : public testing::TestWithParam<VehicleAddition> {};

// The first case lets three seconds pass. In the second, 100000 seconds lie far beyond both the
// 20-second wait and the 120-second run, so the notice can only be the work of SIGHUP.
INSTANTIATE_TEST_SUITE_P(PlatformSimProcess, AddedVehicle,
                         testing::Values(VehicleAddition{"3", false}, VehicleAddition{"100000", true}));

TEST_P(AddedVehicle, IsAnnouncedToTheLoggedInClient)
{
    const std::filesystem::path program = ProgramPath();
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "program not built: " << program;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = program.string();
    std::vector<std::string> args = {path, "--vehicles", "3", "--seconds", "120", "--add-vehicle-after", GetParam().after};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The destructor alone stops and reaps the child here, also when an assertion returns early;
    // the exit status is not looked at.
    struct Reaper {
        pid_t pid;
        ~Reaper()
        {
            int status = 0;
            if (::kill(pid, SIGTERM) == 0)
                ::waitpid(pid, &status, 0);
        }
    } reaper{pid};
    unsigned port = 0;
    unsigned dataPort = 0;
    const std::string first = ReadLine(out[0], 20000);
    ASSERT_EQ(std::sscanf(first.c_str(), "platform-sim directory port %u data port %u", &port, &dataPort), 2) << first;

    // A client logs in and stays to hear the notice.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Built here and not through LoginOnce, which closes its socket after the answer: the notice
    // is awaited on the same socket that sent the login.
    _tagLoginReq request{};
    NetHeadInit(request.head, kNetTypeLogin, kLoginCmdLogin, sizeof(request), nullptr, 1);
    std::strcpy(request.data.szUser, "demo");
    Md5HexText("demo", request.data.szPassword, sizeof(request.data.szPassword) - 1);
    request.data.uiMode = 1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(::sendto(fd, &request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
              static_cast<ssize_t>(sizeof(request)));
    bool noticed = false;
    bool hungUp = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!noticed && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        uint8_t datagram[2048];
        const ssize_t got = ::recv(fd, datagram, sizeof(datagram), 0);
        _tagNetHead head{};
        // The cast keeps the comparison signed. Against a plain sizeof, a failed recv's -1 would
        // turn into a huge unsigned number and pass as a full head.
        if (got >= static_cast<ssize_t>(sizeof(head))) {
            std::memcpy(&head, datagram, sizeof(head));
            noticed = NetHeadMatch(head, kNetTypeLogin, kLoginNoticeDeviceChange);
            // The first datagram with a head that is not the notice is taken as the login's
            // answer. SIGHUP waits for it so that the client is already logged in when the vehicle
            // comes, and hungUp keeps it to one signal.
            if (!noticed && GetParam().hangUpOnLogin && !hungUp)
                hungUp = ::kill(pid, SIGHUP) == 0;
        }
    }
    ::close(fd);
    EXPECT_TRUE(noticed) << "no device-change notice";
    std::string printed;
    // Other lines may come before the wanted one, so the output is gathered until it turns up. An
    // empty read, after five silent seconds or at the end of the output, gives up, and the check
    // below prints what was gathered.
    while (printed.find("added vehicle") == std::string::npos) {
        const std::string line = ReadLine(out[0], 5000);
        if (line.empty())
            break;
        printed += line;
    }
    EXPECT_NE(printed.find("added vehicle with device X10001, client told"), std::string::npos) << printed;
    ::close(out[0]);
}

} // namespace

namespace {

// Runs the program with args to its end; its exit status and what it printed.
struct ProgramRun {
    // Stays -1 when the pipe or the start failed, or when a signal ended the program, so no real
    // exit status is mistaken for these.
    int exitCode = -1;
    std::string output;
};
// Gathers the output until it ends or stays silent for 20 seconds, then waits for the child.
// Without stopAfterFirstVehicle no signal is sent, so the arguments must make the program end by
// itself, or waitpid blocks until it does.
ProgramRun RunProgram(const std::vector<std::string>& extra, bool stopAfterFirstVehicle)
{
    ProgramRun run;
    const std::string path = ProgramPath().string();
    int out[2];
    if (::pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Error output joins standard output in the pipe, so the usage text is found whichever of the
    // two it is written to.
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {path};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned) {
        // Until the output ends, or the first-vehicle line came when the
        // server is to be stopped then.
        for (;;) {
            const std::string piece = ReadLine(out[0], 20000);
            if (piece.empty())
                break;
            run.output += piece;
            // The whole output is searched, since the phrase may be split between two pieces. The
            // second find asks for the newline after it: with "first vehicle 10001 chan" read so
            // far, the program is left running until the rest of the line is in.
            if (stopAfterFirstVehicle && run.output.find("first vehicle") != std::string::npos &&
                run.output.find('\n', run.output.find("first vehicle")) != std::string::npos) {
                ::kill(pid, SIGTERM);
                // The flag now means that a signal is still owed. Clearing it keeps the signal to
                // one, while the loop reads on to the end of the output.
                stopAfterFirstVehicle = false;
            }
        }
        if (stopAfterFirstVehicle)
            ::kill(pid, SIGTERM);   // silent without the line: stopped all the same
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    ::close(out[0]);
    return run;
}

// The channel options: described by --help, checked before the start, and
// the first vehicle printed for the scripts that open its channels.
TEST(PlatformSimProcess, ChannelOptionsAreDescribedCheckedAndTheFirstVehicleIsPrinted)
{
    if (!std::filesystem::exists(ProgramPath()))
        GTEST_SKIP() << "program not built: " << ProgramPath();

    const ProgramRun help = RunProgram({"--help"}, false);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--hd-video CHANNELS", "--refuse-stream CHANNELS=CODE", "--ptz-result CHANNELS=RESULT",
                               "--color-result CHANNELS=RESULT"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option << " in:\n" << help.output;

    // The run below accepts the same channel with -2, so it is the code -4 that is refused here,
    // with exit status 2 and the usage text.
    const ProgramRun wrong = RunProgram({"--refuse-stream", "10001:1=-4"}, false);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("usage:"), std::string::npos) << wrong.output;

    // Stopped as soon as the vehicle line is complete, so the 120 seconds are not waited out; the
    // exit status must still be 0.
    const ProgramRun demo = RunProgram(
        {"--vehicles", "3", "--seconds", "120", "--hd-video", "10001", "--refuse-stream", "10001:1=-2"}, true);
    EXPECT_EQ(demo.exitCode, 0);
    // The newline belongs to the expected text: without it, a count such as 40 would match as
    // well.
    EXPECT_NE(demo.output.find("platform-sim first vehicle 10001 channels 4\n"), std::string::npos) << demo.output;
}

} // namespace
