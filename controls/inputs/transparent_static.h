#pragma once
// A static text with no background of its own: the parent's background
// shows under it (a parent that implements CParentBackground paints its
// picture, any other parent gives its colour). The text is drawn in the
// parent's font and the control's text colour; wxALIGN_CENTRE_HORIZONTAL and
// wxALIGN_RIGHT align it, lines break at newlines.
#include "controls/skin/colorref.h"

#include <wx/control.h>

class CTransparentStatic : public wxControl {
public:
    CTransparentStatic(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = 0);

    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_crText; }
    void SetLabel(const wxString& label) override;

    void PaintTo(wxDC& dc);

protected:
    bool AcceptsFocus() const override { return false; }
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    wxFont TextFont() const;

    COLORREF m_crText = 0;
};
