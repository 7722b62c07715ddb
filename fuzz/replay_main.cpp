// Replays fuzz corpora: runs the named target of this program once on every
// file of the folders or files given.
//   fuzz_replay_... TARGET PATH...
#include "fuzz/replay_registry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The map is a function-local static because targets register during static initialisation, when
// the order between source files is unspecified. The first call builds it, whichever file makes
// that call.
std::map<std::string, tarvenor::fuzz::ReplayEntry>& ReplayTargets()
{
    static std::map<std::string, tarvenor::fuzz::ReplayEntry> targets;
    return targets;
}

int ReplayFile(tarvenor::fuzz::ReplayEntry entry, const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // runs the target with size 0, and the data pointer may then be null.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    entry(data.data(), data.size());
    return 0;
}

}  // namespace

// The first registration of a name wins: emplace leaves an existing entry alone and returns false
// for the duplicate.
bool tarvenor::fuzz::RegisterReplayTarget(const char* name, ReplayEntry entry)
{
    return ReplayTargets().emplace(name, entry).second;
}

int main(int argc, char** argv)
{
    const auto& targets = ReplayTargets();
    // A missing target name takes the same path as an unknown one, so both print the usage and
    // exit with 2.
    const auto chosen = argc > 1 ? targets.find(argv[1]) : targets.end();
    if (chosen == targets.end()) {
        std::fprintf(stderr, "usage: %s TARGET PATH...\ntargets:", argv[0]);
        for (const auto& [name, entry] : targets)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    int failures = 0;
    size_t runs = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path arg = argv[i];
        if (fs::is_directory(arg)) {
            // Subfolders are not entered.
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) {
                    failures += ReplayFile(chosen->second, entry.path());
                    ++runs;
                }
        } else {
            failures += ReplayFile(chosen->second, arg);
            ++runs;
        }
    }
    std::printf("%s: replayed %zu inputs\n", chosen->first.c_str(), runs);
    // A run without inputs, such as an empty folder, also exits with 1.
    return failures == 0 && runs > 0 ? 0 : 1;
}
