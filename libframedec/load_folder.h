#pragma once
// Where the player library is looked for: absolute paths only; the current
// directory is neither used nor changed.
#include <string>
#include <vector>

inline constexpr char kPlayCoreFile[] = "libplaycore.so";

// Folder of libframedec itself (or the one a test set), absolute and ending
// in '/'; empty when it cannot be found.
std::string FrameDecOwnFolder();

// The paths tried in order: own folder + "plugin/VORU/libplaycore.so", its
// parent + "plugin/VORU/libplaycore.so", own folder + "libplaycore.so".
// Empty for an empty folder.
std::vector<std::string> PlayCoreCandidates(const std::string& ownFolder);
