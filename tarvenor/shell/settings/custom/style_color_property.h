#pragma once
// A colour entry of the colour page's grid: six hexadecimal digits with a
// swatch, the colour id it edits, and two buttons beside the value: "其他..."
// picks a colour in the colour dialog, "默认" puts back the colour the entry
// had when the grid was filled. Either button changes the value as an edit
// does, so the grid reports the change.
#include "controls/combos/color_hex_item.h"

#include <functional>

class CStyleColorProperty : public CXTPPropertyGridItemColorHex {
public:
    CStyleColorProperty(const wxString& caption, int colorId, COLORREF initial);

    int GetColorId() const { return m_colorId; }
    COLORREF GetInitialColor() const { return m_initial; }

    // Asks for a colour starting from the one given; false when cancelled.
    // The colour dialog unless a test puts its own.
    using ColorChooser = std::function<bool(wxWindow* parent, COLORREF& color)>;
    static void SetColorChooser(ColorChooser chooser);
    static bool ChooseColor(wxWindow* parent, COLORREF& color);

private:
    int m_colorId;
    COLORREF m_initial;
};
