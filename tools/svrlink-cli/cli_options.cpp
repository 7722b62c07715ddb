/*
 * Turns the argument list into a CliOptions, or into a one-line reason why it cannot be used.
 * ParseCliOptions walks the arguments in name and value pairs, checks each value as it comes, and
 * tests at the end that the required options were seen. The helpers above it reject bad numbers
 * and device ids early, since later code relies on those limits.
 */
#include "tools/svrlink-cli/cli_options.h"

#include <cerrno>
#include <cstdlib>

namespace cli {

namespace {

// Accepts a whole decimal number within low..high and writes value only on success. "80x" fails
// because strtol stops at the x, while leading spaces and a sign pass as strtol allows them.
bool ParseInt(const std::string& text, long low, long high, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ValidDeviceId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxDeviceIdLength)
        return false;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test too, which
    // leaves printable ASCII.
    for (const char c : id)
        if (c <= ' ' || c == ',' || c == 0x7F)
            return false;
    return true;
}

bool ParseDeviceList(const std::string& text, std::vector<std::string>& devices)
{
    devices.clear();
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        const std::string id = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // An empty piece is not a valid id, so "A,,B" and "A," both fail. The size is tested
        // before the push, so exactly kMaxDevices ids still pass.
        if (!ValidDeviceId(id) || devices.size() >= static_cast<size_t>(kMaxDevices))
            return false;
        devices.push_back(id);
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
}

} // namespace

const char* CliUsage()
{
    return "usage: svrlink-cli --server ADDRESS --port N --user U --password P\n"
           "                   (--devices ID,ID,... | --all N | --fleet) [--seconds S]\n"
           "                   [--live-video S] [--out DIR]\n"
           "--fleet follows every device of the operator's device list.\n"
           "--live-video decodes live video of the first device for S seconds and saves one JPEG into DIR,\n"
           "then searches that device's recordings of today and downloads the first into DIR.\n";
}

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error)
{
    options = CliOptions{};
    bool haveServer = false, havePort = false, haveUser = false, havePassword = false, haveDevices = false;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (name == "--fleet") {
            // The three ways to name devices share haveDevices, so a second one is an error. The
            // other options may repeat, and the last value wins.
            if (haveDevices) {
                error = "bad or repeated device list";
                return false;
            }
            options.fleet = true;
            haveDevices = true;
            // Cancels half of the loop's step of two. At i = 0 the unsigned index wraps to its
            // maximum and the += 2 brings it to 1, the next argument.
            --i; // takes no value
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value of " + name;
            return false;
        }
        // The next argument is the value whatever it looks like: "--user --port" sets the user to
        // "--port".
        const std::string& value = args[i + 1];
        int number = 0;
        if (name == "--server") {
            if (value.empty()) {
                error = "empty --server";
                return false;
            }
            options.server = value;
            haveServer = true;
        } else if (name == "--port") {
            if (!ParseInt(value, 1, 65535, number)) {
                error = "bad --port";
                return false;
            }
            options.port = number;
            havePort = true;
        } else if (name == "--user") {
            options.user = value;
            haveUser = true;
        } else if (name == "--password") {
            options.password = value;
            havePassword = true;
        } else if (name == "--devices") {
            if (haveDevices || !ParseDeviceList(value, options.devices)) {
                error = "bad or repeated device list";
                return false;
            }
            haveDevices = true;
        } else if (name == "--all") {
            if (haveDevices || !ParseInt(value, 1, kMaxDevices, number)) {
                error = "bad or repeated device count";
                return false;
            }
            // Makes up consecutive ids: --all 3 gives 10001, 10002 and 10003.
            for (int n = 1; n <= number; ++n)
                options.devices.push_back(std::to_string(10000 + n));
            haveDevices = true;
        } else if (name == "--seconds") {
            if (!ParseInt(value, 0, 100000000, number)) {
                error = "bad --seconds";
                return false;
            }
            options.seconds = number;
        } else if (name == "--live-video") {
            if (!ParseInt(value, 1, 3600, number)) {
                error = "bad --live-video";
                return false;
            }
            options.liveSeconds = number;
        } else if (name == "--out") {
            if (value.empty()) {
                error = "empty --out";
                return false;
            }
            options.outDir = value;
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    // User and password must be given but may be empty strings; an empty server was already
    // refused above.
    if (!haveServer || !havePort || !haveUser || !havePassword || !haveDevices) {
        error = "--server, --port, --user, --password and a device list are needed";
        return false;
    }
    return true;
}

} // namespace cli
