// The installed program in a folder nobody may write: it logs in against a
// loopback platform server and exits, as an ordinary user where one exists,
// and everything it writes lands in the user's folders.
#include "base/module_path.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Runs argv (searched on PATH) with env; the exit status, or -1 when it did
// not start or ran longer than timeoutSeconds (then it is killed).
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutSeconds)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every entry below root with its size and modification time.
std::map<std::string, std::pair<uintmax_t, long long>> Snapshot(const fs::path& root)
{
    std::map<std::string, std::pair<uintmax_t, long long>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0)
            continue;
        const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        files[entry.path().lexically_relative(root).string()] = {S_ISREG(st.st_mode) ? st.st_size : 0, mtime};
    }
    return files;
}

std::string ReadFolderText(const fs::path& folder)
{
    std::string all;
    if (!fs::exists(folder))
        return all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

void ChownTree(const fs::path& root, uid_t uid)
{
    if (chown(root.c_str(), uid, uid) != 0 || !fs::is_directory(root))
        return;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        [[maybe_unused]] int ignored = lchown(entry.path().c_str(), uid, uid);
}

TEST(AppInstall, ReadOnlyInstalledProgramLogsInAndWritesOnlyIntoTheUsersFolders)
{
    const fs::path build = fs::path(GetModuleDir()).parent_path().parent_path();
    ASSERT_TRUE(fs::exists(build / "bin" / "tarvenor")) << build;
    TempFolder temp("tarvenor-install");
    const fs::path root = temp.Path();
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const fs::path prefix = root / "prefix";
    ASSERT_EQ(RunProgram({"cmake", "--install", build.string(), "--prefix", prefix.string()},
                         {"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")}, 300),
              0);
    const fs::path program = prefix / "tarvenor";
    ASSERT_TRUE(fs::exists(program / "tarvenor"));
    // The installed tree is read-only for everybody.
    ASSERT_EQ(RunProgram({"chmod", "-R", "a-w", program.string()}, {"PATH=/usr/bin:/bin"}, 60), 0);
    const auto before = Snapshot(program);

    sim::SimOptions options;
    options.vehicles = 3;
    sim::PlatformSim platform(options);
    ASSERT_TRUE(platform.Start());

    // The user's folders, with the port of this server already set.
    const fs::path xdg = root / "xdg";
    const fs::path home = root / "home";
    fs::create_directories(xdg / "orvex");
    fs::create_directories(home);
    std::ofstream(xdg / "orvex" / "config.ini") << "[CONFIG]\r\nDirPort=" << platform.DirectoryPort() << "\r\n";

    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + xdg.string(), "HOME=" + home.string(),
                                    "TARVENOR_TEST_PASSWORD=demo", "SDL_AUDIODRIVER=dummy", "NO_AT_BRIDGE=1",
                                    "GDK_BACKEND=x11", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent-tarvenor-bus"};
    if (const char* display = getenv("DISPLAY"))
        env.push_back(std::string("DISPLAY=") + display);
    std::vector<std::string> command = {(program / "tarvenor").string(), "--server", "127.0.0.1", "--user", "demo",
                                        "--password-env", "TARVENOR_TEST_PASSWORD", "--auto-login",
                                        "--exit-after-login"};
    // As root nothing would stop a write into the tree: run as nobody, who
    // may read the display's key only from a copy.
    const bool asNobody = geteuid() == 0 && fs::exists("/usr/bin/setpriv");
    if (asNobody) {
        if (const char* xauth = getenv("XAUTHORITY")) {
            const fs::path copy = root / "xauthority";
            fs::copy_file(xauth, copy);
            env.push_back("XAUTHORITY=" + copy.string());
            ChownTree(copy, kNobody);
        }
        ChownTree(xdg, kNobody);
        ChownTree(home, kNobody);
        command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    } else if (const char* xauth = getenv("XAUTHORITY")) {
        env.push_back(std::string("XAUTHORITY=") + xauth);
    }

    const int status = RunProgram(command, env, 120);
    EXPECT_EQ(status, 0);

    // Logged in and started the main window; the log says so, in the user's folder.
    const std::string logs = ReadFolderText(xdg / "orvex" / "Log");
    EXPECT_NE(logs.find("CTarvenorApp::InitInstance()  8"), std::string::npos);
    EXPECT_NE(logs.find("CMelbrantDlg::OnInitDialog"), std::string::npos);
    EXPECT_TRUE(fs::exists(xdg / "orvex" / "tarvenor.lock"));
    bool userFolder = false;
    for (const auto& entry : fs::directory_iterator(xdg / "orvex"))
        userFolder = userFolder || entry.path().filename().string().rfind("demo_", 0) == 0;
    EXPECT_TRUE(userFolder);
    // The track files' folder of this server and user.
    EXPECT_TRUE(fs::is_directory(xdg / "orvex" / "GPSData" / "127.0.0.1-demo"));

    // The program folder is exactly as installed.
    const auto after = Snapshot(program);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(fs::exists(program / "Log"));

    RunProgram({"chmod", "-R", "u+w", program.string()}, {"PATH=/usr/bin:/bin"}, 60);
    if (asNobody) {
        ChownTree(xdg, 0);
        ChownTree(home, 0);
    }
}

} // namespace
