#pragma once
// A push button that shows one colour as a swatch with a small drop arrow.
// A press opens the palette window (color_palette_wnd.h) under it; the
// colour the palette commits, or the one chosen in the system colour
// dialog, becomes the button's colour, and the parent hears of it as the
// message 0x111 (wParam: the button's id in the low word, 0 in the high
// word; lParam: the button's target id). Escape closes an open palette and
// keeps the colour.
#include "controls/pickers/color_palette_rules.h"
#include "controls/window/message_window.h"

#include <optional>

#include <wx/control.h>
#include <wx/cursor.h>

class CColorPaletteWnd;

class CColorPicker : public wnd::CMessageWindowT<wxControl> {
public:
    static constexpr COLORREF kInitialColor = 0x000000FF; // red

    CColorPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(40, 20));
    ~CColorPicker() override;

    COLORREF GetColor() const { return m_color; }
    // Stores the colour, tells the parent (even when it did not change) and
    // repaints.
    void SetColor(COLORREF color);
    // "RRGGBB" in upper-case hex.
    void GetColorText(wxString& text) const;

    // 1 when the palette is shown, 0 when its window could not be made.
    int OpenPalette();
    void ClosePalette();
    bool IsPaletteOpen() const { return m_bPaletteOpen != 0; }
    CColorPaletteWnd* GetPalette() const;

    bool HasPipetteCursor() const { return m_pipette.IsOk(); }
    // Whether the last cursor shown was the pipette.
    bool IsPipetteShown() const { return m_pipetteShown; }

    // The button drawn into dc at (0, 0).
    void PaintTo(wxDC& dc);

protected:
    // Runs the system colour dialog (full, starting at initial); the chosen
    // colour, or nothing when cancelled.
    virtual std::optional<COLORREF> RunColorDialog(COLORREF initial);
    wxSize DoGetBestClientSize() const override { return wxSize(40, 20); }

private:
    void BuildPipetteCursor();
    void SetPaletteCursor(LPARAM hitTest);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    COLORREF m_color = kInitialColor;
    wxWindowID m_paletteId = wxID_NONE;
    wnd::TargetId m_paletteTarget = wnd::kNoTarget;
    int m_bPaletteOpen = 0;
    wxCursor m_pipette;
    bool m_pipetteShown = false;
};
