/*
 * Offers theme functions by their exported names, drawing buttons with wxRendererNative and taking
 * colours from wxSystemSettings. A lookup yields an untyped pointer, which the caller casts back
 * to the exact signature before the call. Opening a class list that names the button class gives
 * one constant handle, and the close, colour and draw functions test for that value. The handle
 * stands for no allocated object, so closing it releases nothing. The group box is the one part
 * drawn here by hand, with its border colour taken from the colour query.
 */
#include "controls/theme/theme_native.h"

#include "controls/skin/draw_helpers.h"

#include <cstring>
#include <cwctype>
#include <string>

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

// The one theme the native library hands out: the button class.
constexpr HTHEME kNativeButtonTheme = 0x7B01;

bool ClassListHasButton(const wchar_t* classList)
{
    if (!classList)
        return false;
    // Semicolon-separated names, compared without case.
    std::wstring name;
    // The terminating zero is handled like a semicolon, so the last name is compared before the
    // loop ends: L"Edit;BUTTON" tests "edit" at the semicolon and "button" at the zero.
    for (const wchar_t* p = classList;; ++p) {
        if (*p == L';' || *p == 0) {
            if (name == L"button")
                return true;
            name.clear();
            if (*p == 0)
                return false;
        } else if (*p != L' ') {
            name.push_back(static_cast<wchar_t>(std::towlower(*p)));
        }
    }
}

HTHEME NativeOpenThemeData(wxWindow*, const wchar_t* classList)
{
    return ClassListHasButton(classList) ? kNativeButtonTheme : 0;
}

HRESULT NativeCloseThemeData(HTHEME theme)
{
    return theme == kNativeButtonTheme ? S_OK : E_FAIL;
}

HRESULT NativeGetThemeColor(HTHEME theme, int part, int, int property, COLORREF* color)
{
    // The range test relies on the four BP_ constants being consecutive, from push button 1 to
    // group box 4. On failure *color stays untouched, so a caller can preset a fallback.
    if (theme != kNativeButtonTheme || !color || part < BP_PUSHBUTTON || part > BP_GROUPBOX)
        return E_FAIL;
    wxSystemColour which;
    switch (property) {
    case TMT_TEXTCOLOR: which = wxSYS_COLOUR_BTNTEXT; break;
    case TMT_BORDERCOLOR: which = wxSYS_COLOUR_BTNSHADOW; break;
    case TMT_FILLCOLOR: which = wxSYS_COLOUR_BTNFACE; break;
    default: return E_FAIL;
    }
    *color = FromWxColour(wxSystemSettings::GetColour(which));
    return S_OK;
}

// A one-pixel frame whose four corner pixels are left out.
void DrawRoundedGroupFrame(wxDC& dc, const wxRect& r, COLORREF color)
{
    if (r.width < 3 || r.height < 3)
        return;
    const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    // A 10 by 6 rectangle at the origin gets rows 0 and 5 over x 1 to 8 and columns 0 and 9 over y
    // 1 to 4, so no line touches a corner.
    FillRectColor(dc, wxRect(r.x + 1, r.y, r.width - 2, 1), color);
    FillRectColor(dc, wxRect(r.x + 1, bottom, r.width - 2, 1), color);
    FillRectColor(dc, wxRect(r.x, r.y + 1, 1, r.height - 2), color);
    FillRectColor(dc, wxRect(right, r.y + 1, 1, r.height - 2), color);
}

HRESULT NativeDrawThemeBackground(HTHEME theme, wxDC& dc, int part, int state, const wxRect& rect,
                                  const wxRect* clip)
{
    if (theme != kNativeButtonTheme)
        return E_FAIL;
    wxWindow* window = dc.GetWindow();
    if (clip)
        dc.SetClippingRegion(*clip);
    // From here failures set result and break instead of returning, because the clipping region
    // set above has to be removed on the way out.
    HRESULT result = S_OK;
    switch (part) {
    case BP_GROUPBOX: {
        COLORREF border = 0;
        NativeGetThemeColor(theme, part, state, TMT_BORDERCOLOR, &border);
        DrawRoundedGroupFrame(dc, rect, border);
        break;
    }
    case BP_PUSHBUTTON:
    case BP_RADIOBUTTON:
    case BP_CHECKBOX: {
        // The renderer calls need a window, which a dc not made for one may lack. The group box
        // only fills rectangles and so has no such test.
        if (!window) {
            result = E_FAIL;
            break;
        }
        wxRendererNative& renderer = wxRendererNative::Get();
        if (part == BP_PUSHBUTTON)
            renderer.DrawPushButton(window, dc, rect);
        else if (part == BP_RADIOBUTTON)
            renderer.DrawRadioBitmap(window, dc, rect);
        else
            renderer.DrawCheckBox(window, dc, rect);
        break;
    }
    default: result = E_FAIL; break;
    }
    if (clip)
        dc.DestroyClippingRegion();
    return result;
}

int NativeIsThemeActive()
{
    return 1;
}

int NativeIsAppThemed()
{
    return 1;
}

struct NativeEntry {
    const char* name;
    void* function;
};

const NativeEntry kNativeThemeEntries[] = {
    {"OpenThemeData", reinterpret_cast<void*>(&NativeOpenThemeData)},
    {"CloseThemeData", reinterpret_cast<void*>(&NativeCloseThemeData)},
    {"DrawThemeBackground", reinterpret_cast<void*>(&NativeDrawThemeBackground)},
    {"GetThemeColor", reinterpret_cast<void*>(&NativeGetThemeColor)},
    {"IsThemeActive", reinterpret_cast<void*>(&NativeIsThemeActive)},
    {"IsAppThemed", reinterpret_cast<void*>(&NativeIsAppThemed)},
};

} // namespace

void* FindNativeThemeEntry(const char* name)
{
    if (!name)
        return nullptr;
    // The comparison is exact and case-sensitive, unlike the one for class names.
    for (const NativeEntry& entry : kNativeThemeEntries) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.function;
    }
    return nullptr;
}
