/*
 * Starts programs with posix_spawn, from either a wide command line or a ready argument vector.
 * StartProcessW splits the text, picks the program and passes both on to StartProgram, which
 * builds the argv array, spawns the child and hands its pid to a detached thread. Calls share no
 * state of their own, and success means only that the spawn worked, as the child's exit status is
 * dropped.
 */
#include "controls/base/process_start.h"

#include "platform/code_page.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

std::vector<std::string> SplitCommandLine(const std::wstring& commandLine)
{
    std::vector<std::wstring> args;
    const std::wstring& s = commandLine;
    size_t i = 0;
    for (;;) {
        while (i < s.size() && (s[i] == L' ' || s[i] == L'\t'))
            ++i;
        if (i >= s.size())
            break;
        std::wstring arg;
        bool quoted = false;
        while (i < s.size() && (quoted || (s[i] != L' ' && s[i] != L'\t'))) {
            if (s[i] == L'\\') {
                size_t slashes = 0;
                while (i < s.size() && s[i] == L'\\') {
                    ++slashes;
                    ++i;
                }
                // Backslashes are special only in front of a quote. With three of them, 3 / 2 adds
                // one backslash, and the odd one makes the quote literal and skips it. With two,
                // one backslash is added and i stays on the quote, so the next turn of the loop
                // treats it as a grouping quote.
                if (i < s.size() && s[i] == L'"') {
                    arg.append(slashes / 2, L'\\');
                    if (slashes % 2 == 1) {
                        arg.push_back(L'"');
                        ++i;
                    }
                } else {
                    arg.append(slashes, L'\\');
                }
            } else if (s[i] == L'"') {
                if (quoted && i + 1 < s.size() && s[i + 1] == L'"') {
                    arg.push_back(L'"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.push_back(s[i++]);
            }
        }
        // Pushed even when empty, so a pair of quotes on its own gives an empty argument.
        args.push_back(std::move(arg));
    }
    std::vector<std::string> out;
    out.reserve(args.size());
    for (const std::wstring& a : args)
        out.push_back(platform::WideToUtf8(a));
    return out;
}

bool StartProcessW(const std::wstring& application, const std::wstring& commandLine)
{
    std::vector<std::string> args = SplitCommandLine(commandLine);
    const std::string program = application.empty() ? (args.empty() ? std::string() : args.front())
                                                    : platform::WideToUtf8(application);
    if (program.empty())
        return false;
    if (args.empty())
        args.push_back(program);
    return StartProgram(program, args, application.empty()) == 0;
}

int StartProgram(const std::string& path, const std::vector<std::string>& args, bool searchPath)
{
    if (path.empty())
        return EINVAL;
    // The pointers refer to the strings in args, which must stay alive and unchanged until the
    // spawn call returns. The array ends with a null pointer, which marks the end of the
    // arguments.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (const int error = posix_spawn_file_actions_init(&actions); error != 0)
        return error;
    posix_spawn_file_actions_addclosefrom_np(&actions, 3); // none of our sockets or files
    pid_t pid = 0;
    const bool search = searchPath && path.find('/') == std::string::npos;
    const int rc = search ? posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ)
                          : posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return rc;
    // Nobody waits for the child; reap it when it ends so it leaves no zombie.
    try {
        // The pid is copied into the thread because this function returns without waiting for the
        // child. waitpid is repeated when a signal interrupts it.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
    }
    return 0;
}
