// Scripts of the input-alarm status query and the reminder downloads.
#include "tools/platform-sim/query_task_scripts.h"

#include "base/query_records.h"

#include <cstring>

namespace sim {

namespace {

// Appends the four bytes in the host's byte order.
void AppendScriptWord(std::vector<uint8_t>& out, uint32_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(value));
}

} // namespace

QueryScript InputAlarmStatusScript(const std::vector<InputAlarmStatus>& statuses, int announced)
{
    QueryScript script;
    std::vector<uint8_t> count;
    // The count may deliberately disagree with the content: two statuses with announced 5 state 5
    // ahead of 24 bytes of triples.
    AppendScriptWord(count, static_cast<uint32_t>(announced < 0 ? static_cast<int>(statuses.size()) : announced));
    script.records.push_back({kQueryKindCustomCount, count});
    std::vector<uint8_t> body;
    for (const InputAlarmStatus& status : statuses) {
        AppendScriptWord(body, status.vehicleId);
        AppendScriptWord(body, status.status);
        AppendScriptWord(body, status.packedTime);
    }
    // All triples share one record of 12 bytes each; with no statuses it is still sent, with an
    // empty body.
    script.records.push_back({kQueryKindCustom, body});
    return script;
}

DownloadReply RemindReply(uint32_t rowCount, uint32_t rowBytes, uint8_t firstFill, uint16_t cursorYear)
{
    DownloadReply reply;
    AppendScriptWord(reply.payload, rowCount);
    // The fill byte wraps after 255, so firstFill 254 gives three rows of 254, 255 and 0. Two rows
    // of 10 bytes make a payload of 4 + 20 + 16 = 40 bytes.
    for (uint32_t i = 0; i < rowCount; ++i)
        reply.payload.insert(reply.payload.end(), rowBytes, static_cast<uint8_t>(firstFill + i));
    uint8_t cursor[16] = {};
    std::memcpy(cursor, &cursorYear, sizeof(cursorYear));
    reply.payload.insert(reply.payload.end(), cursor, cursor + sizeof(cursor));
    return reply;
}

} // namespace sim
