// The theme library holder: entries found by name when loaded, fallbacks
// when it is not.
#include "controls/theme/theme_library.h"

#include <gtest/gtest.h>

TEST(GroupBoxThemeLibrary, WithoutTheLibraryEveryCallFails)
{
    // Passing false keeps the library unloaded, so each call must answer with its own fallback
    // value.
    ThemeLibrary library(false);
    EXPECT_EQ(library.IsThemeActive(), 0);
    EXPECT_EQ(library.IsAppThemed(), 0);
    EXPECT_EQ(library.OpenThemeData(nullptr, L"BUTTON"), 0);
    // The start value shows that a failed GetThemeColor leaves the caller's colour alone.
    COLORREF color = 123;
    EXPECT_EQ(library.GetThemeColor(BP_GROUPBOX, GBS_NORMAL, TMT_TEXTCOLOR, &color), E_FAIL);
    EXPECT_EQ(color, 123u);
    EXPECT_EQ(library.CloseThemeData(), E_FAIL);
}

TEST(GroupBoxThemeLibrary, ButtonClassOpensAndCloses)
{
    ThemeLibrary library(true);
    EXPECT_EQ(library.IsThemeActive(), 1);
    EXPECT_EQ(library.OpenThemeData(nullptr, L"EDIT"), 0);
    EXPECT_EQ(library.GetTheme(), 0);
    // The class list is split at semicolons and tried in turn; "button" matches without regard to
    // case or the space before it.
    const HTHEME theme = library.OpenThemeData(nullptr, L"Edit; button");
    EXPECT_NE(theme, 0);
    EXPECT_EQ(library.GetTheme(), theme);
    EXPECT_EQ(library.GetThemeColor(BP_GROUPBOX, GBS_NORMAL, 9999, nullptr), E_FAIL);
    EXPECT_EQ(library.CloseThemeData(), S_OK);
    EXPECT_EQ(library.GetTheme(), 0);
    // The first close cleared the handle, so there is nothing left to close.
    EXPECT_EQ(library.CloseThemeData(), E_FAIL);
}
