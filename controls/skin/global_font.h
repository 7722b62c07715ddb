#pragma once
// The three fonts that custom-drawn windows share, and the one rule by which
// every font of the controls is made.
//
// The rule: the heights of the description are Windows character heights at
// 96 dpi, where the dialog font (the one native edits, lists and buttons
// used) has a character height of 11 pixels. Here the desktop's GUI font
// plays that part, so a height h becomes h / 11 of the GUI font's size:
// -11 is exactly the size of native edits and combo boxes, -18 the title,
// -22 twice the size. A positive height is a cell height (13 for that same
// dialog font). A face that is not installed gives the GUI font's face, so
// drawn and native texts match in face and size.
//
//   normal -11 (system weight), bold -11 700, title -18 700.
// Built on first use, which must come after the toolkit started.
#include "controls/skin/static_object.h"

#include <wx/font.h>

class wxWindow;

class CGlobalFont : public CStaticObject<CGlobalFont> {
public:
    CGlobalFont();
    virtual ~CGlobalFont();

    // Not owned by the caller; !IsOk() when the font could not be made.
    const wxFont& GetNormalFont() const { return m_normal; }
    const wxFont& GetBoldFont() const { return m_bold; }
    const wxFont& GetTitleFont() const { return m_title; }

    // Makes the normal font again from the system font with these values.
    // The character set is kept for the interface; fontconfig picks glyphs.
    void ResetFont(int charSet, int height, int weight, const wxString& faceName);

    // A font by the rule above: the GUI font with the face (when installed),
    // the height (0 = the GUI font's own) and the weight (0 = the GUI font's).
    static wxFont MakeFont(int charSet, int height, int weight, const wxString& faceName);
    // The point size the rule gives a description height.
    static double PointSizeFor(int height);

    // Gives window and every control in it the normal font (native controls
    // that a window makes with a font of its own come back to the rule).
    static void ApplyNormalFont(wxWindow* window);

private:
    wxFont m_normal;
    wxFont m_bold;
    wxFont m_title;
};
