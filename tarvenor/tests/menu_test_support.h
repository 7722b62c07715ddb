#pragma once
// Shared by the menu tests: readable entries in failure messages and entries
// captioned "T<id>" by text id.
#include "base/function_ref.h"
#include "tarvenor/shell/menus/menu_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const PopupMenuItem& item, std::ostream* out)
{
    *out << "{" << item.command << ", \"" << ::testing::PrintToString(item.text) << "\""
         << (item.checked ? ", checked" : "") << ", text " << item.textId;
    if (item.IsSubmenu()) {
        *out << ", [";
        for (const PopupMenuItem& sub : item.submenu) {
            PrintTo(sub, out);
            *out << " ";
        }
        *out << "]";
    }
    *out << "}";
}

namespace menu_test {

inline std::wstring T(int id) { return L"T" + std::to_wstring(id); }

const PopupMenuItem kSep{};

// An entry captioned by a text id.
inline PopupMenuItem E(int command, int textId, bool checked = false) { return {command, T(textId), checked, textId}; }

// A submenu captioned by a text id.
inline PopupMenuItem Sub(int textId, std::vector<PopupMenuItem> entries)
{
    PopupMenuItem item{0, T(textId), false, textId};
    item.submenu = std::move(entries);
    item.popup = true;
    return item;
}

// No menu starts with a separator, at any level.
inline bool StartsWithSeparator(const std::vector<PopupMenuItem>& items)
{
    if (!items.empty() && items.front().IsSeparator())
        return true;
    for (const PopupMenuItem& item : items)
        if (StartsWithSeparator(item.submenu))
            return true;
    return false;
}

// One building operation on an empty menu: the cursor it leaves counts its
// entries, and no menu starts with a separator.
inline std::vector<PopupMenuItem> Made(CFunctionRef<void(CMenuManager&, int&)> build)
{
    CMenuManager menu;
    int cursor = 0;
    build(menu, cursor);
    EXPECT_EQ(static_cast<size_t>(cursor), menu.GetItems().size());
    EXPECT_FALSE(StartsWithSeparator(menu.GetItems()));
    return menu.GetItems();
}

} // namespace menu_test
