#pragma once
// The server's record line of one device command datagram (types 1, 2, 6
// and 7 on the directory port): type, command, device, attempt and result,
// the decoded parameters of the commands the journeys look at (SMS 2/3 and
// 2/62 with their phone and text bytes, PTZ 2/9, device control 2/7, colour
// set 2/50 and read 2/52, latest snapshot 2/54) and a digest of every payload.
#include "base/net_records.h"
#include "tools/platform-sim/request_journal.h"

#include <cstdint>
#include <vector>

namespace sim {

JournalLine CommandJournalLine(const _tagNetHead& head, const std::vector<uint8_t>& payload, int attempt,
                               int result);

// FNV-1a of the bytes, as 16 hex digits.
std::string PayloadDigest(const std::vector<uint8_t>& bytes);

} // namespace sim
