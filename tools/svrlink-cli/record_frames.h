#pragma once
// Counts the frame records of a recording file (the player library's
// container: a 512-byte head, then one record per frame), reading it in
// pieces and never past what the file holds.
#include <string>

namespace cli {

// The number of whole frame records; -1 when the file is no recording.
int CountRecordFrames(const std::string& path);

} // namespace cli
