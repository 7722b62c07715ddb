#pragma once
// Looking up what a settings page's opening or save writes.
#include <optional>
#include <string>
#include <variant>

#include "tarvenor/shell/settings/settings_page_rules.h"

namespace settings_rules_test {

// The last value written to id, none when it is not written.
inline std::optional<std::variant<int, std::wstring>> Written(const settings_rules::SettingWrites& writes, int id)
{
    std::optional<std::variant<int, std::wstring>> value;
    for (const settings_rules::SettingWrite& write : writes) {
        if (write.id == id)
            value = write.value;
    }
    return value;
}

inline std::optional<int> WrittenInt(const settings_rules::SettingWrites& writes, int id)
{
    const auto value = Written(writes, id);
    if (!value)
        return std::nullopt;
    return std::get<int>(*value);
}

} // namespace settings_rules_test
