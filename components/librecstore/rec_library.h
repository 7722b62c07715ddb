#pragma once
// What the library's own parts ask of its state: the folder it was
// initialised with and the files its open handles write.
#include <set>
#include <string>

namespace recstore {

// The root of the initialised library; empty before Initialize.
std::string InitialisedRoot();
// The paths (UTF-8) the open recording handles write now.
std::set<std::string> WritingPaths();

} // namespace recstore
