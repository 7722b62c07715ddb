/*
 * Sends each theme call through Entry(), which settles on first use whether native code or a
 * fallback answers and keeps that choice in a slot of the instance. OpenThemeData() stores the
 * handle that the draw, colour and close calls then pass on, so it has to come first. Get() picks
 * the instance, which a ScopedThemeLibrary can replace for a while.
 */
#include "controls/theme/theme_library.h"

#include "controls/theme/theme_native.h"

namespace {

HTHEME FallbackOpenThemeData(wxWindow*, const wchar_t*)
{
    return 0;
}
HRESULT FallbackCloseThemeData(HTHEME)
{
    return E_FAIL;
}
HRESULT FallbackDrawThemeBackground(HTHEME, wxDC&, int, int, const wxRect&, const wxRect*)
{
    return E_FAIL;
}
HRESULT FallbackGetThemeColor(HTHEME, int, int, int, COLORREF*)
{
    return E_FAIL;
}
int FallbackIsThemeActive()
{
    return 0;
}

// Not owned; the installed library must outlive the scope that set it.
ThemeLibrary* g_installedThemeLibrary = nullptr;

} // namespace

ThemeLibrary::ThemeLibrary(bool loaded) : m_loaded(loaded) {}

ThemeLibrary::~ThemeLibrary()
{
    // Must run before m_loaded is cleared, or a close entry not yet looked up would resolve to the
    // fallback.
    CloseThemeData();
    m_loaded = false;
}

template <class F>
F ThemeLibrary::Entry(F& slot, const char* name, F fallback)
{
    if (!slot) {
        void* found = m_loaded ? FindNativeThemeEntry(name) : nullptr;
        // The cast checks nothing: F must match the signature of the entry called name.
        slot = found ? reinterpret_cast<F>(found) : fallback;
    }
    return slot;
}

HTHEME ThemeLibrary::OpenThemeData(wxWindow* window, const wchar_t* classList)
{
    m_theme = Entry(m_open, "OpenThemeData", &FallbackOpenThemeData)(window, classList);
    return m_theme;
}

HRESULT ThemeLibrary::CloseThemeData()
{
    if (!m_theme)
        return E_FAIL;
    const HRESULT result = Entry(m_close, "CloseThemeData", &FallbackCloseThemeData)(m_theme);
    // Cleared even when closing failed, so a handle is never closed twice.
    m_theme = 0;
    return result;
}

HRESULT ThemeLibrary::DrawThemeBackground(wxDC& dc, int part, int state, const wxRect& rect, const wxRect* clip)
{
    return Entry(m_drawBackground, "DrawThemeBackground", &FallbackDrawThemeBackground)(m_theme, dc, part,
                                                                                          state, rect, clip);
}

HRESULT ThemeLibrary::GetThemeColor(int part, int state, int property, COLORREF* color)
{
    return Entry(m_getColor, "GetThemeColor", &FallbackGetThemeColor)(m_theme, part, state, property, color);
}

int ThemeLibrary::IsThemeActive()
{
    return Entry(m_isThemeActive, "IsThemeActive", &FallbackIsThemeActive)();
}

int ThemeLibrary::IsAppThemed()
{
    return Entry(m_isAppThemed, "IsAppThemed", &FallbackIsThemeActive)();
}

ThemeLibrary& ThemeLibrary::Get()
{
    // Constructed on the first call, even when another library is installed.
    static ThemeLibrary program(true);
    return g_installedThemeLibrary ? *g_installedThemeLibrary : program;
}

ScopedThemeLibrary::ScopedThemeLibrary(ThemeLibrary& library) : m_previous(g_installedThemeLibrary)
{
    g_installedThemeLibrary = &library;
}

ScopedThemeLibrary::~ScopedThemeLibrary()
{
    // Puts back the earlier pointer, so nested scopes must end in reverse order.
    g_installedThemeLibrary = m_previous;
}
