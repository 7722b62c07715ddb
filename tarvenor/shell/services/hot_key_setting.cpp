// The stored text of a hot key.
#include "tarvenor/shell/services/hot_key_setting.h"

#include <array>

namespace hot_key_setting {

namespace {

// Turns a hot key into its stored text and back. Parse cuts the text at each '_', has Number read
// every field, and checks the ranges once all four are known, so a caller gets a whole value or
// none; Format writes the same field order.
constexpr int32_t kMaxVirtualKey = 0xFF;
constexpr int32_t kMaxControlFlags = 0xF;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Unsigned decimal digits only, at most 9 of them so the value never overflows.
std::optional<int32_t> Number(std::wstring_view field)
{
    if (field.empty() || field.size() > 9)
        return std::nullopt;
    int32_t value = 0;
    for (wchar_t c : field) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return value;
}

} // namespace

std::optional<Value> Parse(std::wstring_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::array<int32_t, 4> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        // The last field takes all that is left, so a fifth field leaves a '_' in it and Number
        // refuses the text.
        const size_t cut = i + 1 < numbers.size() ? text.find(L'_') : text.size();
        if (cut == std::wstring_view::npos)
            return std::nullopt;
        const std::optional<int32_t> number = Number(text.substr(0, cut));
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
        text.remove_prefix(cut == text.size() ? cut : cut + 1);
    }
    const auto [active, systemWide, key, flags] = numbers;
    // Upper bounds are enough, since Number accepts no sign. "1_0_82_2" passes as active, local,
    // key 82 ('R') with Ctrl.
    if (active > 1 || systemWide > 1 || key > kMaxVirtualKey || flags > kMaxControlFlags)
        return std::nullopt;
    return Value{active == 1, systemWide == 1, key, flags};
}

std::wstring Format(const Value& value)
{
    // Ranges are not checked here; a key above 255 would be written, but Parse refuses it.
    return std::to_wstring(value.active ? 1 : 0) + L"_" + std::to_wstring(value.systemWide ? 1 : 0) + L"_" +
           std::to_wstring(value.virtualKey) + L"_" + std::to_wstring(value.controlFlags);
}

} // namespace hot_key_setting
