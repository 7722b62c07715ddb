#pragma once
// The track validity-analysis control pane: when it shows and which
// validity times it takes.
#include <cstdint>
#include <optional>
#include <string>

namespace validity_rules {

constexpr int kTextRefused = 39674;
constexpr int kBoxDigits = 9;
constexpr int kMinServerLevel = 6;

bool PaneShown(bool provincialStandard, bool analysisShown, int serverLevel);

struct ValidTime {
    int32_t minutes;
    int32_t seconds;
};
// The box's text as minutes: refused (nullopt) when it is no number, 0, or
// so large that its seconds do not fit a 32-bit value.
std::optional<ValidTime> ParseValidTime(const std::wstring& text);

} // namespace validity_rules
