/*
 * Turns one command datagram into a journal line that a test can read back. The fields go in a set
 * order: type, command and device, then whatever parameters could be decoded from the body, then
 * attempt, result, size and digest. Decoding is optional, so a body that is too short or of an
 * undecoded command still gives a complete line, and its digest still tells one payload from
 * another. Nothing here keeps state, so each line depends on its arguments alone.
 */
#include "tools/platform-sim/command_journal.h"

#include "base/command_records.h"
#include "tools/platform-sim/map_objects.h"
#include "tools/platform-sim/sim_wire.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace sim {

namespace {

// Copies the start of the payload into the record. Bytes beyond the record are ignored, and a
// shorter payload leaves the record untouched and returns false, so callers then add no decoded
// fields.
template <typename Record>
bool ReadCommandBody(const std::vector<uint8_t>& payload, Record& record)
{
    if (payload.size() < sizeof(Record))
        return false;
    std::memcpy(&record, payload.data(), sizeof(Record));
    return true;
}

void AddDecoded(JournalLine& line, const _tagNetHead& head, const std::vector<uint8_t>& payload)
{
    // A map marker saved: what the operator drew, as its fields came.
    _tagGPSMapMarker marker{};
    if (head.ucType == 6 && head.usCommand == kMapCmdAddMarker && ReadCommandBody(payload, marker)) {
        line.Number("marker-kind", marker.nType)
            .Text("name", FieldText(marker.szName, sizeof marker.szName))
            .Text("longitudes", FieldText(marker.szJingDu, sizeof marker.szJingDu))
            .Text("latitudes", FieldText(marker.szWeiDu, sizeof marker.szWeiDu));
        return;
    }
    if (head.ucType != 2)
        return;
    switch (head.usCommand) {
    case 7: {
        // The control word: the control's kind below, its value (a channel
        // for some kinds) above.
        _tagMngCmdCtrl body{};
        if (ReadCommandBody(payload, body)) {
            // Unsigned, so that the shift below brings in zeros. For example 0x00030005 gives
            // control 5 and value 3.
            const auto word = static_cast<uint32_t>(body.nValue);
            line.Number("control", word & 0xFFFFu)
                .Number("value", static_cast<int16_t>(word >> 16))
                .Text("text", FieldText(body.szText, sizeof body.szText));
        }
        break;
    }
    case 3:
    case 62: {
        // An SMS: the phone and the text's bytes as they came (\u00XX each
        // byte outside ASCII, so any code page survives the record).
        _tagMngCmdSMS body{};
        if (ReadCommandBody(payload, body))
            line.Text("phone", FieldText(body.szPhone, sizeof body.szPhone))
                .Text("text", FieldText(body.szText, sizeof body.szText));
        break;
    }
    case 9: {
        _tagMngCmdFourValues body{};
        if (ReadCommandBody(payload, body))
            line.Number("channel", body.nValue[0])
                .Number("ptz", body.nValue[1])
                .Number("speed", body.nValue[2])
                .Number("parameter", body.nValue[3]);
        break;
    }
    case 50: {
        _tagMngCmdSetVideoColor body{};
        if (ReadCommandBody(payload, body))
            line.Number("channel", body.nChannel)
                .Numbers("colors", std::vector<int64_t>(std::begin(body.nColor), std::end(body.nColor)));
        break;
    }
    case 52:
    case 54: {
        _tagMngCmdDevValue body{};
        if (ReadCommandBody(payload, body))
            line.Number("channel", body.nValue);
        break;
    }
    default:
        break;
    }
}

} // namespace

std::string PayloadDigest(const std::vector<uint8_t>& bytes)
{
    // The starting value is also the digest of an empty payload: cbf29ce484222325.
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    // Sixteen digits and the terminator. The format pads with leading zeros, so digests have one
    // length and compare as plain text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

JournalLine CommandJournalLine(const _tagNetHead& head, const std::vector<uint8_t>& payload, int attempt, int result)
{
    JournalLine line("command");
    std::string device;
    // An SMS body opens with a reserved word before its IDNO.
    const bool sms = head.ucType == 2 && (head.usCommand == 3 || head.usCommand == 62);
    const size_t idnoAt = sms ? offsetof(_tagMngCmdSMS, szDevIDNO) : 0;
    // The whole IDNO field must be present; otherwise the device stays empty in the line.
    if (payload.size() >= idnoAt + sizeof(_tagMngCmdDevIDNO))
        device = FieldText(reinterpret_cast<const char*>(payload.data() + idnoAt), sizeof(_tagMngCmdDevIDNO));
    // Device commands begin with the device's IDNO; other bodies do not.
    for (const char c : device)
        if (c < 0x21 || c > 0x7E) {
            device.clear();
            // Needed at once, because clear() invalidates the iterators this loop runs on.
            break;
        }
    line.Number("type", head.ucType).Number("command", head.usCommand).Text("device", device);
    AddDecoded(line, head, payload);
    line.Number("attempt", attempt)
        .Number("result", result)
        .Number("bytes", static_cast<int64_t>(payload.size()))
        .Text("digest", PayloadDigest(payload));
    return line;
}

} // namespace sim
