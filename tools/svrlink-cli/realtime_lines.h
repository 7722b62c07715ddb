#pragma once
// The real-time vehicle list of the program over the CLI's model: one line
// per vehicle with the list's cells, then one with the list's counters.
#include <string>
#include <vector>

namespace cli {

// "realtime <cells joined by " | ">" per vehicle of the model, in the
// list's name order, then "realtime counters: ...".
std::vector<std::string> RealtimeLines();

} // namespace cli
