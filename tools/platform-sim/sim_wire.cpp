/*
 * Builds outgoing byte buffers by copying records as they lie in memory, and reads text fields
 * that may lack a terminating 0.
 */
#include "tools/platform-sim/sim_wire.h"

#include "base/net_head.h"

namespace sim {

std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

void PutRecord(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

std::vector<uint8_t> MakeReply(const _tagNetHead& request, uint16_t command, uint8_t result,
                               const void* payload, size_t payloadSize)
{
    _tagNetHead head{};
    // The length field covers header and payload; the session is passed as null here and copied
    // byte for byte below, whatever follows its terminator included.
    NetHeadInit(head, request.ucType, command, static_cast<uint32_t>(kNetHeadSize + payloadSize), nullptr,
                request.usSequence);
    std::memcpy(head.szSession, request.szSession, sizeof(head.szSession));
    head.ucTerminator = 0;
    head.ucResult = result;
    std::vector<uint8_t> out;
    out.reserve(kNetHeadSize + payloadSize);
    PutRecord(out, &head, sizeof(head));
    if (payloadSize > 0)
        PutRecord(out, payload, payloadSize);
    return out;
}

} // namespace sim
