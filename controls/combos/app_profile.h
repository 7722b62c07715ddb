#pragma once
// The application's own profile: an ini file in the user's configuration
// folder, in place of the registry key the application sets. The shell may
// point it elsewhere at start-up (tests do). Main thread.
#include <string>

// ${XDG_CONFIG_HOME:-~/.config}/orvex/profile.ini unless set.
std::string GetAppProfilePath();
// An empty path returns to the default.
void SetAppProfilePath(const std::string& path);
