#pragma once
// What the time-slot photo page decides, apart from its window: the eight
// daily slots, their checks and the 40-byte value of parameter 0x1015.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace termsetup {

inline constexpr uint32_t kParamPhotoSlots = 0x1015;
inline constexpr int kPhotoSlots = 8;
inline constexpr int kPhotoSlotBytes = 5;

struct PhotoSlot {
    int startHour = 0;
    int startMinute = 0;
    int endHour = 0;
    int endMinute = 0;
    std::wstring interval; // minutes, as the edit holds it
};

using PhotoSlots = std::array<PhotoSlot, kPhotoSlots>;

struct PhotoSlotRefusal {
    int textId;
    int slot;            // 0-7
    bool focusInterval;  // the slot's interval edit takes the focus
};

// Slot times first, then intervals, each in slot order. A slot whose start
// follows its end is refused (a slot may start and end at the same minute).
std::optional<PhotoSlotRefusal> ValidatePhotoSlots(const PhotoSlots& slots);
// The 40-byte value: per slot the times in BCD and the interval's low byte.
std::vector<uint8_t> BuildPhotoSlots(const PhotoSlots& slots);

// The page's write of 0x1015 (the page never reads it); 1 when accepted.
int WritePhotoSlots(const PhotoSlots& slots);

// The interval edit's rule on every change: a number below 0 becomes "0",
// above 255 "255"; none when the text stays as it is.
std::optional<std::wstring> ClampIntervalText(const std::wstring& text);

// Two decimal digits as one packed BCD byte (high nibble tens).
uint8_t ToBcd(int value);
// A packed BCD byte as its number; none when a nibble is no decimal digit.
std::optional<int> FromBcd(uint8_t byte);

} // namespace termsetup
