#pragma once
// The three fonts that custom-drawn windows share. Each starts from the
// system's GUI font and replaces face, pixel height and weight:
//   normal "Tahoma" 11 px (system weight), bold "Tahoma" 11 px 700,
//   title "Tahoma" 18 px 700.
// A negative height is the character height in pixels (as the font records of
// the description write it); a missing face is substituted by fontconfig.
// Built on first use, which must come after the toolkit started.
#include "controls/skin/static_object.h"

#include <wx/font.h>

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

    // The system GUI font with the four values replaced (height as above:
    // negative = character pixel height, positive likewise, 0 = system size).
    static wxFont MakeFont(int charSet, int height, int weight, const wxString& faceName);

private:
    wxFont m_normal;
    wxFont m_bold;
    wxFont m_title;
};
