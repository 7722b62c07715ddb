// Time-slot photo value and checks.
#include "plugin/config/libconfig_termsetup/pages/page_photo_slots_rules.h"

#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"

namespace termsetup {

// Packs the photo time slots into the value of their parameter and checks the operator's input.
// ValidatePhotoSlots reports the first slot at fault, BuildPhotoSlots turns the slots into bytes
// with ToBcd, and WritePhotoSlots sends that result without checking it again, so validation has
// to come first. ClampIntervalText works apart from these, on the text of one interval edit.
uint8_t ToBcd(int value)
{
    const int v = value < 0 ? 0 : value % 100;
    return static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

std::optional<int> FromBcd(uint8_t byte)
{
    const int tens = byte >> 4;
    const int ones = byte & 0x0F;
    if (tens > 9 || ones > 9)
        return std::nullopt;
    return tens * 10 + ones;
}

std::optional<PhotoSlotRefusal> ValidatePhotoSlots(const PhotoSlots& slots)
{
    for (int i = 0; i < kPhotoSlots; ++i) {
        const PhotoSlot& s = slots[static_cast<size_t>(i)];
        // Hour and minute join into one comparable number: 8:30 to 17:05 compares 830 with 1705
        // and passes, 22:00 to 6:00 compares 2200 with 600 and is refused.
        if (s.startHour * 100 + s.startMinute > s.endHour * 100 + s.endMinute)
            return PhotoSlotRefusal{18004, i, false};
    }
    for (int i = 0; i < kPhotoSlots; ++i) {
        const long long interval = ReadSignedNumber(slots[static_cast<size_t>(i)].interval).value_or(0);
        if (interval < 0 || interval > 255)
            return PhotoSlotRefusal{15000, i, true};
    }
    return std::nullopt;
}

std::vector<uint8_t> BuildPhotoSlots(const PhotoSlots& slots)
{
    std::vector<uint8_t> value;
    value.reserve(kPhotoSlots * kPhotoSlotBytes);
    for (const PhotoSlot& s : slots) {
        const long long interval = ReadSignedNumber(s.interval).value_or(0);
        // Start 8:30, end 17:05 and interval 10 give the bytes 08 30 17 05 0A in hex; an interval
        // of 256 would wrap to 00.
        value.insert(value.end(), {ToBcd(s.startHour), ToBcd(s.startMinute), ToBcd(s.endHour),
                                   ToBcd(s.endMinute), static_cast<uint8_t>(interval & 0xFF)});
    }
    return value;
}

int WritePhotoSlots(const PhotoSlots& slots)
{
    const std::vector<uint8_t> value = BuildPhotoSlots(slots);
    return WriteParams([&](TermParamWriter& writer) { writer.AppendBytes(kParamPhotoSlots, value.data(), value.size()); });
}

std::optional<std::wstring> ClampIntervalText(const std::wstring& text)
{
    const auto value = ReadSignedNumber(text);
    if (!value)
        return std::nullopt;
    if (*value < 0)
        return std::wstring(L"0");
    if (*value > 255)
        return std::wstring(L"255");
    return std::nullopt;
}

} // namespace termsetup
