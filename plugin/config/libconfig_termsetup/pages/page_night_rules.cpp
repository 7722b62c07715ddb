// Night speed limit and night movement values.
#include "plugin/config/libconfig_termsetup/pages/page_night_rules.h"

#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/pages/page_photo_slots_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"

namespace termsetup {
namespace {

const PageParamIdsRegistrar kNightPageIds(3008, "night", {kParamNightSpeed, kParamNightMovement});

// Three BCD bytes as a time of day; none when they are no time a picker can
// show (the picker then keeps its time).
std::optional<TimeOfDay> NightTimeFrom(const uint8_t* bytes)
{
    const auto h = FromBcd(bytes[0]);
    const auto m = FromBcd(bytes[1]);
    const auto s = FromBcd(bytes[2]);
    // Rejects the whole time if one part is bad: hour 24 gives none even when minutes and seconds
    // are fine.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59)
        return std::nullopt;
    return TimeOfDay{*h, *m, *s};
}

void NightAppendTime(std::vector<uint8_t>& value, const TimeOfDay& t)
{
    value.insert(value.end(), {ToBcd(t.hour), ToBcd(t.minute), ToBcd(t.second)});
}

} // namespace

// A value longer than its layout is accepted and the extra bytes are ignored. A time that does not
// decode leaves just that field empty; the rest of the answer still counts.
std::optional<NightAnswer> ReadNightValue(uint32_t id, std::span<const uint8_t> value)
{
    NightAnswer answer;
    if (id == kParamNightSpeed) {
        if (value.size() < kNightSpeedBytes)
            return std::nullopt;
        // Any non-zero byte counts as on and becomes list position 1.
        answer.switchPos = value[0] != 0 ? 1 : 0;
        // The byte is taken as signed: 0x14 gives 20, but 0xC8 gives -56, which the edit's change
        // rule then turns into 0.
        answer.percent = std::to_wstring(static_cast<int8_t>(value[1]));
        answer.start = NightTimeFrom(value.data() + 2);
        answer.end = NightTimeFrom(value.data() + 5);
        return answer;
    }
    if (id == kParamNightMovement) {
        if (value.size() < kNightMovementBytes)
            return std::nullopt;
        answer.switchPos = value[0] != 0 ? 1 : 0;
        answer.start = NightTimeFrom(value.data() + 1);
        answer.end = NightTimeFrom(value.data() + 4);
        return answer;
    }
    return std::nullopt;
}

// Mirrors the layout ReadNightValue takes apart: switch, percentage, three BCD bytes of start,
// three of end. On, 20, 22:00:00 to 06:00:00 becomes 01 14 22 00 00 06 00 00, the full
// kNightSpeedBytes.
std::vector<uint8_t> BuildNightSpeed(const NightRule& rule)
{
    std::vector<uint8_t> value;
    value.push_back(static_cast<uint8_t>(rule.switchPos));
    // A text without a number is sent as 0.
    value.push_back(static_cast<uint8_t>(ReadSignedNumber(rule.percent).value_or(0) & 0xFF));
    NightAppendTime(value, rule.start);
    NightAppendTime(value, rule.end);
    return value;
}

// The same layout without the percentage byte, so the times start at byte 1 and the value has 7
// bytes.
std::vector<uint8_t> BuildNightMovement(const NightRule& rule)
{
    std::vector<uint8_t> value;
    value.push_back(static_cast<uint8_t>(rule.switchPos));
    NightAppendTime(value, rule.start);
    NightAppendTime(value, rule.end);
    return value;
}

int ReadNightRules(NightAnswer& speed, NightAnswer& movement)
{
    return ReadParamsEx({kParamNightSpeed, kParamNightMovement}, [&](const TermParamItem& item) {
        if (item.length == 0)
            return;
        // ReadNightValue gives nothing for foreign ids, so an item that is not the speed rule must
        // be the movement rule here. The answer is replaced as a whole, so the last item of an id
        // wins.
        if (const auto answer = ReadNightValue(item.id, {item.value, item.length}))
            (item.id == kParamNightSpeed ? speed : movement) = *answer;
    });
}

// Both rules go out in one write, whichever of them the user changed.
int WriteNightRules(const NightRule& speed, const NightRule& movement)
{
    const std::vector<uint8_t> speedValue = BuildNightSpeed(speed);
    const std::vector<uint8_t> movementValue = BuildNightMovement(movement);
    return WriteParamsEx([&](TermParamWriter& writer) {
        writer.AppendBytes(kParamNightSpeed, speedValue.data(), speedValue.size());
        writer.AppendBytes(kParamNightMovement, movementValue.data(), movementValue.size());
    });
}

// No result covers two cases, a number already within 0-100 and a text without a number, so a
// half-typed entry is not overwritten.
std::optional<std::wstring> ClampPercentText(const std::wstring& text)
{
    const auto value = ReadSignedNumber(text);
    if (!value)
        return std::nullopt;
    if (*value < 0)
        return std::wstring(L"0");
    if (*value > 100)
        return std::wstring(L"100");
    return std::nullopt;
}

} // namespace termsetup
