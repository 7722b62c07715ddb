#pragma once
// A colour item of the property grid whose value is shown and typed as six
// hexadecimal digits, red first ("FF8000"); a swatch of the colour stands
// beside the text.
#include "controls/skin/colorref.h"

#include <wx/propgrid/props.h>

class CXTPPropertyGridItemColorHex : public wxStringProperty {
public:
    CXTPPropertyGridItemColorHex(const wxString& caption, COLORREF color);

    COLORREF GetColor() const { return m_color; }
    // Stores the colour and shows its six digits.
    void SetColorValue(COLORREF color);
    // Reads the text as a hexadecimal number (up to the first other character;
    // beyond 32 bits it saturates) and takes red, green and blue from it.
    void SetTextValue(const wxString& text);

    // "%2X%2X%2X" of red, green and blue with blanks made "0".
    static wxString FormatHex(COLORREF color);
    static COLORREF ParseHex(const wxString& text);

    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    void OnSetValue() override;
    wxSize OnMeasureImage(int item) const override;
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) override;

private:
    COLORREF m_color;
};
