// The combo box stand-in over the toolkit's owner-drawn combo.
#include "controls/combos/combo_box.h"

CComboBox::CComboBox(wxWindow* parent, wxWindowID id, const wxRect& rect, uint32_t style)
{
    CreateCombo(parent, id, rect, style);
}

bool CComboBox::CreateCombo(wxWindow* parent, wxWindowID id, const wxRect& rect, uint32_t style)
{
    m_style = style;
    long wxStyle = 0;
    if ((style & 0x3) == CBS_DROPDOWNLIST)
        wxStyle |= wxCB_READONLY;
    if (style & CBS_SORT)
        wxStyle |= wxCB_SORT;
    // Created at its own size and then placed: created at the rectangle's,
    // the toolkit gives its text part a width below its minimum before the
    // part is placed.
    if (!Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxArrayString(), wxStyle))
        return false;
    SetSize(rect);
    return true;
}

int CComboBox::AddString(const wxString& text)
{
    return Append(text);
}

wxString CComboBox::GetLBText(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return wxString();
    return GetString(static_cast<unsigned>(index));
}

int CComboBox::Find(int start, const wxString& text, bool exact) const
{
    const int count = GetItemCount();
    if (count == 0)
        return CB_ERR;
    const wxString wanted = text.Lower();
    // The search starts after start and wraps round to it.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const wxString item = GetString(static_cast<unsigned>(i)).Lower();
        if (exact ? item == wanted : item.StartsWith(wanted))
            return i;
    }
    return CB_ERR;
}

int CComboBox::FindPrefix(int start, const wxString& text) const
{
    return Find(start, text, false);
}

int CComboBox::FindStringExact(int start, const wxString& text) const
{
    return Find(start, text, true);
}

int CComboBox::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        SetSelection(wxNOT_FOUND);
        return CB_ERR;
    }
    SetSelection(index);
    return index;
}

void CComboBox::SetWindowText(const wxString& text)
{
    if (HasFlag(wxCB_READONLY)) {
        // A choice shows only its items: the text selects the equal one.
        const int index = FindStringExact(-1, text);
        SetSelection(index == CB_ERR ? wxNOT_FOUND : index);
        return;
    }
    SetValue(text);
}
