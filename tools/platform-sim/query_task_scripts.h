#pragma once
// Scripts for the program's query tasks that the fleet defaults do not
// answer with content: the input-alarm status query (custom query, kind 2)
// and the document-expiry reminders (configuration download 6/90), built
// from what a test states.
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/query_server.h"

#include <cstdint>
#include <vector>

namespace sim {

struct InputAlarmStatus {
    uint32_t vehicleId = 0;
    uint32_t status = 0;
    uint32_t packedTime = 0;
};

// The announced count (announced < 0: the number of statuses), then one
// custom record holding the (id, status, time) triples.
QueryScript InputAlarmStatusScript(const std::vector<InputAlarmStatus>& statuses, int announced = -1);

// The reply to a reminder download: the row count, the rows (rowBytes each,
// row i filled with the byte firstFill + i), then the 16-byte cursor for the
// next page (its first u16 the given year, the rest zero).
DownloadReply RemindReply(uint32_t rowCount, uint32_t rowBytes, uint8_t firstFill, uint16_t cursorYear);

} // namespace sim
