#pragma once
// The visual-style (theme) calls of the group box, through one process-wide
// holder of the theme library. The library is the toolkit's native renderer
// (theme_native.h); each entry is looked up by name on first use and kept,
// and when the library is not loaded or lacks an entry a fallback answers:
// 0 for OpenThemeData, IsThemeActive and IsAppThemed, E_FAIL for the others.
// Main thread only; not locked.
#include "controls/skin/colorref.h"

#include <cstdint>

class wxDC;
class wxRect;
class wxWindow;

using HTHEME = intptr_t; // 0 = none
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// Parts, states and properties of the button class.
enum ThemeButtonPart { BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4 };
enum ThemeGroupBoxState { GBS_NORMAL = 1, GBS_DISABLED = 2 };
enum ThemeProperty { TMT_BORDERCOLOR = 3801, TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803 };

class ThemeLibrary {
public:
    // loaded: whether the library is there (the program's instance loads it
    // at start).
    explicit ThemeLibrary(bool loaded = true);
    // Closes the theme handle and frees the library.
    ~ThemeLibrary();
    ThemeLibrary(const ThemeLibrary&) = delete;
    ThemeLibrary& operator=(const ThemeLibrary&) = delete;

    bool IsLoaded() const { return m_loaded; }

    // Opens the theme of a window class list ("BUTTON"); the handle it
    // returns replaces the stored one (the previous one is not closed).
    HTHEME OpenThemeData(wxWindow* window, const wchar_t* classList);
    // Closes the stored handle when there is one and clears it.
    HRESULT CloseThemeData();
    HRESULT DrawThemeBackground(wxDC& dc, int part, int state, const wxRect& rect, const wxRect* clip);
    HRESULT GetThemeColor(int part, int state, int property, COLORREF* color);
    int IsThemeActive();
    int IsAppThemed();

    HTHEME GetTheme() const { return m_theme; }

    // The instance the controls use: the program's, or one installed by
    // ScopedThemeLibrary.
    static ThemeLibrary& Get();

    // The entry point types, as the library exports them.
    using OpenThemeDataFn = HTHEME (*)(wxWindow*, const wchar_t*);
    using CloseThemeDataFn = HRESULT (*)(HTHEME);
    using DrawThemeBackgroundFn = HRESULT (*)(HTHEME, wxDC&, int, int, const wxRect&, const wxRect*);
    using GetThemeColorFn = HRESULT (*)(HTHEME, int, int, int, COLORREF*);
    using IsThemeActiveFn = int (*)();

private:
    template <class F>
    F Entry(F& slot, const char* name, F fallback);

    bool m_loaded;
    HTHEME m_theme = 0;
    OpenThemeDataFn m_open = nullptr;
    CloseThemeDataFn m_close = nullptr;
    DrawThemeBackgroundFn m_drawBackground = nullptr;
    GetThemeColorFn m_getColor = nullptr;
    IsThemeActiveFn m_isThemeActive = nullptr;
    IsThemeActiveFn m_isAppThemed = nullptr;
};

// Tests: Get() returns library while this object lives.
class ScopedThemeLibrary {
public:
    explicit ScopedThemeLibrary(ThemeLibrary& library);
    ~ScopedThemeLibrary();
    ScopedThemeLibrary(const ScopedThemeLibrary&) = delete;
    ScopedThemeLibrary& operator=(const ScopedThemeLibrary&) = delete;

private:
    ThemeLibrary* m_previous;
};
