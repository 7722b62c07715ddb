#pragma once
// Where the journey finds the program folder of the build and puts what a
// failed journey leaves for the reader.
#include <string>

namespace journey {

// The build's program folder (build/bin): tarvenor and platform-sim.
std::string ProgramFolder();
// The source tree (for its scripts).
std::string SourceFolder();
// A folder for the running test's evidence (screenshots, logs, the server's
// record), emptied when asked for the first time in a process:
// build/journey-output/<suite>.<test>/.
std::string OutputFolder();

} // namespace journey
