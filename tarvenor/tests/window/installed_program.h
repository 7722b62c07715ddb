#pragma once
// The installed program for the install tests: installing the build's program
// folder into a prefix nobody may write, running programs against it, and
// snapshots of a tree to find any write into it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace installed_program {

// Runs argv (searched on PATH) with env; the exit status, or -1 when it did
// not start or ran longer than timeoutSeconds (then it is killed). quiet
// sends its standard output to /dev/null.
inline int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutSeconds,
                      bool quiet = false)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    // The process descriptor becomes readable when the program ends: wait
    // for that, bounded by the time-out.
    int status = 0;
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd ended{process, POLLIN, 0};
    if (process < 0 || poll(&ended, 1, timeoutSeconds * 1000) != 1) {
        if (process >= 0)
            close(process);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    close(process);
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using TreeSnapshot = std::map<std::string, std::pair<uintmax_t, long long>>;

// Every entry below root with its size and modification time.
inline TreeSnapshot Snapshot(const std::filesystem::path& root)
{
    TreeSnapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0)
            continue;
        const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        files[entry.path().lexically_relative(root).string()] = {S_ISREG(st.st_mode) ? st.st_size : 0, mtime};
    }
    return files;
}

// The entries of after that are new or changed against before.
inline std::vector<std::string> Changes(const TreeSnapshot& before, const TreeSnapshot& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, entry] : after) {
        const auto it = before.find(path);
        if (it == before.end() || it->second != entry)
            changed.push_back(path);
    }
    for (const auto& [path, entry] : before)
        if (!after.count(path))
            changed.push_back(path + " (removed)");
    return changed;
}

// The build's program folder installed with `cmake --install` below prefix
// and made read-only for everybody; the installed folder, or empty on failure.
inline std::filesystem::path InstallReadOnly(const std::filesystem::path& build, const std::filesystem::path& prefix)
{
    const char* path = std::getenv("PATH");
    if (RunProgram({"cmake", "--install", build.string(), "--prefix", prefix.string()},
                   {"PATH=" + std::string(path ? path : "/usr/bin:/bin")}, 300, true) != 0)
        return {};
    const std::filesystem::path program = prefix / "tarvenor";
    if (!std::filesystem::exists(program / "tarvenor"))
        return {};
    if (RunProgram({"chmod", "-R", "a-w", program.string()}, {"PATH=/usr/bin:/bin"}, 60) != 0)
        return {};
    return program;
}

// Writable again, so that the test's folder can be removed.
inline void MakeWritable(const std::filesystem::path& program)
{
    RunProgram({"chmod", "-R", "u+w", program.string()}, {"PATH=/usr/bin:/bin"}, 60);
}

} // namespace installed_program
