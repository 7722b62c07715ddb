/*
 * Helpers without windows for the settings pages: they look up list items by data or index, test
 * edition bits, parse digit texts and carry out the writes a save has collected. They keep no
 * state of their own; ApplyWrites alone changes something outside, the store passed to it. A
 * failed lookup or parse is told by the result, -1 or an empty optional, which callers must test.
 */
#include "tarvenor/shell/settings/settings_page_rules.h"

#include <limits>

#include "libdeskbase/settings/config_ini.h"

namespace settings_rules {

namespace {

bool TestBit(int32_t mask, int bit)
{
    // The unsigned cast keeps a negative bit in range: 33 tests bit 1, and -1 tests bit 31.
    const unsigned shift = static_cast<unsigned>(bit) % 32u;
    return (static_cast<uint32_t>(mask) >> shift) & 1u;
}

} // namespace

int FindByData(const ListItems& items, int data)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].data == data)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<int> DataAt(const ListItems& items, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return std::nullopt;
    return items[static_cast<size_t>(index)].data;
}

void ApplyWrites(CConfigPelquinINI& store, const SettingWrites& writes)
{
    for (const SettingWrite& write : writes) {
        if (const int* number = std::get_if<int>(&write.value))
            store.WriteIniInt(write.id, *number);
        else
            store.WriteIniStr(write.id, std::get<std::wstring>(write.value));
    }
}

bool Editions::Is(int bit) const { return TestBit(mask, bit); }
bool Editions::IsSub(int bit) const { return TestBit(subMask, bit); }

std::optional<int> ParseDigits(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
        // Clamping after each digit keeps the 64-bit value from overflowing however long the text
        // is. The loop goes on, so a later non-digit still gives none.
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int>(value);
}

} // namespace settings_rules
