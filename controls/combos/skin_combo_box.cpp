// The skinned combo-box base: font and creation styles.
#include "controls/combos/skin_combo_box.h"

#include "controls/skin/global_font.h"

CSkinComboBox::CSkinComboBox() : m_font(CGlobalFont::MakeFont(0, 15, 400, "MS Sans Serif"))
{
}

bool CSkinComboBox::CreateCombo(wxWindow* parent, wxWindowID id, const wxRect& rect, uint32_t style)
{
    // The adjusted style always yields a choice without typing: CBS_SORT alone (0x100) becomes
    // 0x323.
    if (!CComboBox::CreateCombo(parent, id, rect, AdjustStyle(style)))
        return false;
    // The font is applied only now because the window must exist first.
    if (m_font.IsOk())
        SetFont(m_font);
    return true;
}
