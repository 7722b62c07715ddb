#pragma once
// Command line of svrlink-cli:
//   svrlink-cli --server ADDRESS --port N --user U --password P
//               (--devices ID,ID,... | --all N | --fleet) [--seconds S]
//               [--live-video S] [--out DIR]
#include <string>
#include <vector>

namespace cli {

struct CliOptions {
    std::string server;
    int port = 0;
    std::string user;
    std::string password;
    std::vector<std::string> devices;
    bool fleet = false; // follow every device of the downloaded device list
    int seconds = 0; // 0: until SIGINT
    // Live video of the first device: decoded for this many seconds (0: none),
    // one JPEG saved into outDir.
    int liveSeconds = 0;
    std::string outDir = ".";
};

// Device ids are 1..31 printable characters without spaces or commas.
constexpr size_t kMaxDeviceIdLength = 31;
constexpr int kMaxDevices = 100000;

// False with a reason in error when the command line is not usable.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);

const char* CliUsage();

} // namespace cli
