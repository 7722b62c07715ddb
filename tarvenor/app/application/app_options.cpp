// The command line of the program.
#include "tarvenor/app/application/tarvenor_app.h"

#include "platform/code_page.h"

#include <cstdlib>
#include <cstring>

namespace {

std::wstring WideFromUtf8(const std::string& text) { return platform::Utf8ToWide(text); }

} // namespace

// Options are stored as they are met, so a false return leaves the earlier ones set: "--auto-login
// --user" fails with autoLogin already true. Unknown arguments are skipped without failing.
bool ParseAppRunOptions(const std::vector<std::string>& args, AppRunOptions& options)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the presence of a next argument is checked, not its form: "--user --auto-login"
        // sets the user to "--auto-login" and leaves autoLogin alone.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--open-vehicle-video") {
            if (!hasValue)
                return false;
            options.openVehicleVideo = args[++i];
        } else if (arg == "--demo-recordings") {
            if (!hasValue)
                return false;
            options.demoRecordings = args[++i];
        } else if (arg == "--demo-polling") {
            if (!hasValue)
                return false;
            options.demoPolling = args[++i];
        } else if (arg == "--server" || arg == "--user" || arg == "--password-env") {
            if (!hasValue)
                return false;
            // Stepping i past the value keeps the loop from reading it as an option. For
            // --password-env the value is the variable's name, not the password.
            const std::string& value = args[++i];
            if (arg == "--server")
                options.server = WideFromUtf8(value);
            else if (arg == "--user")
                options.user = WideFromUtf8(value);
            else
                options.passwordEnv = value;
        } else if (arg == "--auto-login") {
            options.autoLogin = true;
        } else if (arg == "--exit-after-login") {
            options.exitAfterLogin = true;
        }
    }
    return true;
}

std::wstring TakePasswordFromEnvironment(const std::string& variable)
{
    if (variable.empty())
        return std::wstring();
    std::wstring password;
    if (char* value = std::getenv(variable.c_str())) {
        // The copy must come before the wipe, as value points into the environment itself.
        password = platform::Utf8ToWide(value);
        // The process's first environment block keeps the text after
        // unsetenv (and shows it in /proc/<pid>/environ): clear it too.
        std::memset(value, 0, std::strlen(value));
    }
    // Removed last, because value may not be used after this call. A second call for the same
    // variable returns an empty text.
    unsetenv(variable.c_str());
    return password;
}
