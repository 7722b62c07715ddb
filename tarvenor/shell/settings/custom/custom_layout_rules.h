#pragma once
// What the tool's client-function page decides without a display: the
// fourteen switch boxes and the bytes of the switch record they stand for.
#include "libdeskbase/settings/layout_switches.h"

#include <array>

namespace custom_layout {

constexpr int kIdOk = 1;
constexpr int kIdReload = 1624;
// Box kFirstBox + k stands for byte k of the switches.
constexpr int kFirstBox = 1587;
constexpr int kBoxCount = 14;

using Boxes = std::array<bool, kBoxCount>;

// The caption of box kFirstBox + k.
const wchar_t* BoxCaption(int k);

// Box k checked when byte k is not 0.
Boxes BoxesFromSwitches(const _tagClientFunction& switches);
// A new record: byte k is 1 for a checked box, every other byte 0.
_tagClientFunction SwitchesFromBoxes(const Boxes& boxes);

} // namespace custom_layout
