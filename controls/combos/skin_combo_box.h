#pragma once
// The combo-box base of the history combo box: its own font, and the styles
// it forces when created in code (a drop-down list, owner-drawn, with strings).
#include "controls/combos/combo_box.h"

#include <wx/font.h>

class CSkinComboBox : public CComboBox {
public:
    CSkinComboBox();
    ~CSkinComboBox() override = default;

    // Clears the style bits 0x4 and 0x8 and adds CBS_DROPDOWNLIST,
    // CBS_OWNERDRAWVARIABLE and CBS_HASSTRINGS (0x223).
    static uint32_t AdjustStyle(uint32_t style) { return (style & ~0xCu) | 0x223u; }

    bool CreateCombo(wxWindow* parent, wxWindowID id, const wxRect& rect, uint32_t style) override;

    const wxFont& GetSkinFont() const { return m_font; }

private:
    wxFont m_font;
};
