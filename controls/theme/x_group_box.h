#pragma once
// A group box drawn by hand: a frame with the caption cut into its top edge,
// in colours the owner chooses, the theme's group-box frame when no border
// colour is set, and transparent inside: below the caption row the parent's
// background shows (a CParentBackground parent paints it, any other parent
// gives its background colour). The caption sits at the left, no icon.
#include "controls/skin/colorref.h"

#include <wx/control.h>
#include <wx/font.h>

class CXGroupBox : public wxControl {
public:
    enum BorderStyle { kBorderFlat = 0, kBorderEtched = 1 };
    static constexpr COLORREF kAutoBorder = 0xFFFFFFFFu;
    static constexpr int kCaptionMargin = 8;

    CXGroupBox();
    CXGroupBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
    ~CXGroupBox() override;

    // Creation does what sub-classing a dialog's group box did: no border,
    // the theme opened, the caption colour and the own font chosen.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // No repaint.
    CXGroupBox& SetBkColor(COLORREF color);
    // With redraw the box repaints at once.
    CXGroupBox& SetTextColor(COLORREF color, bool redraw = true);
    // kAutoBorder: the theme's frame, else the button shadow colour.
    CXGroupBox& SetBorderColor(COLORREF color, bool redraw = true);
    CXGroupBox& SetBorderStyle(int style, bool redraw = true);

    COLORREF GetBkColor() const { return m_crBackground; }
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBorderColor() const { return m_crBorder; }
    int GetBorderStyle() const { return m_nBorderStyle; }
    bool IsThemed() const { return m_bThemed; }
    const wxFont& GetOwnFont() const { return m_font; }
    // Measured at the first paint with a caption, then kept.
    wxSize GetCaptionSize() const { return wxSize(m_nCaptionWidth, m_nCaptionHeight); }

    // The whole box into dc at (0, 0) (the paint handler uses it).
    void PaintTo(wxDC& dc);

    bool AcceptsFocus() const override { return false; }
    bool HasTransparentBackground() override { return true; }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void Redraw();
    void OnPaint(wxPaintEvent& event);
    void PaintParentBackground(wxDC& dc, int top);

    wxFont m_font;
    COLORREF m_crText;
    COLORREF m_crBackground;
    COLORREF m_crBorder = kAutoBorder;
    int m_nMargin = kCaptionMargin;
    int m_nCaptionWidth = 0;
    int m_nCaptionHeight = 0;
    int m_nHalfCaptionHeight = 0;
    wxRect m_rectPrevFrame;
    bool m_bThemed = false;
    bool m_bUseTheme = true;
    bool m_bDisabledLook = true;
    int m_nBorderStyle = kBorderEtched;
};
