#pragma once
// Where the program lives and where the user's settings go.
#include <string>

namespace platform {

// Full path of the running executable (from /proc/self/exe); empty on failure.
std::string ProgramPath();

// Folder of the running executable, ending in '/'; empty on failure.
std::string ProgramDir();

// Folder of the shared object (or executable) that holds address, ending in '/';
// empty when it cannot be found. A library passes one of its own functions.
std::string ModuleDirOf(const void* address);

// ${XDG_CONFIG_HOME:-~/.config}/orvex/, ending in '/'. Not created here.
std::string UserConfigDir();

// ${XDG_CACHE_HOME:-~/.cache}/orvex/, ending in '/'; empty when neither that
// variable nor the home folder is an absolute path. Not created here.
std::string UserCacheDir();

} // namespace platform
