// The hex colour item: parsing, formatting and the swatch.
#include "controls/combos/color_hex_item.h"

#include <algorithm>
#include <cwchar>

#include <wx/dc.h>

// m_color is set here directly because a virtual OnSetValue call made while the base is being
// constructed would not reach this class.
CXTPPropertyGridItemColorHex::CXTPPropertyGridItemColorHex(const wxString& caption, COLORREF color)
    : wxStringProperty(caption, wxPG_LABEL, FormatHex(color)), m_color(color & 0xFFFFFF)
{
    wxVariant defaultValue(FormatHex(color));
    SetDefaultValue(defaultValue);
}

wxString CXTPPropertyGridItemColorHex::FormatHex(COLORREF color)
{
    // Each part is padded to two places with a blank, which the next line turns into a zero: 255,
    // 128, 0 gives "FF80 0", then "FF8000".
    wxString text = wxString::Format("%2X%2X%2X", ColorRefRed(color), ColorRefGreen(color), ColorRefBlue(color));
    text.Replace(" ", "0");
    return text;
}

COLORREF CXTPPropertyGridItemColorHex::ParseHex(const wxString& text)
{
    // Text that does not start with a number reads as 0, which is black. "F" sets only blue, to
    // 15, while "123456789" exceeds 32 bits, saturates and gives white.
    const std::wstring wide = text.ToStdWstring();
    // The reading of a 32-bit unsigned long: larger numbers saturate.
    const unsigned long long n = std::min<unsigned long long>(std::wcstoull(wide.c_str(), nullptr, 16), 0xFFFFFFFFull);
    return MakeColorRef(static_cast<unsigned>((n >> 16) & 0xFF), static_cast<unsigned>((n >> 8) & 0xFF),
                        static_cast<unsigned>(n & 0xFF));
}

void CXTPPropertyGridItemColorHex::SetColorValue(COLORREF color)
{
    m_color = color & 0xFFFFFF;
    SetValue(wxVariant(FormatHex(m_color)));
}

void CXTPPropertyGridItemColorHex::SetTextValue(const wxString& text)
{
    SetColorValue(ParseHex(text));
}

bool CXTPPropertyGridItemColorHex::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const
{
    // Comparing the normalised forms means that retyping the same colour as "ff8000" reports no
    // change, and that the grid only ever receives six digits from here.
    const wxString normal = FormatHex(ParseHex(text));
    if (!variant.IsNull() && variant.GetString() == normal)
        return false;
    variant = normal;
    return true;
}

void CXTPPropertyGridItemColorHex::OnSetValue()
{
    // The text value is the master and m_color follows it, so the swatch is right after an edit in
    // the grid as well as after SetColorValue.
    m_color = ParseHex(GetValue().GetString());
    wxStringProperty::OnSetValue();
}

wxSize CXTPPropertyGridItemColorHex::OnMeasureImage(int /*item*/) const
{
    return wxPG_DEFAULT_IMAGE_SIZE;
}

void CXTPPropertyGridItemColorHex::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& /*paintData*/)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(ToWxColour(m_color)));
    dc.DrawRectangle(rect);
}
