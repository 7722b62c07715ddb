#pragma once
// An owner-drawn check box: a flat 13 x 13 box framed in the highlight
// colour, a three-stroke tick in the mark colour, and the text beside it.
// A press and release inside the control toggles it; the parent then gets
// wxEVT_BUTTON with the control's id, as a click of a push button. Owners
// read m_bCheck to learn the state.
//
// Style wxALIGN_RIGHT puts the box at the right edge, the text on its left.
#include "controls/skin/colorref.h"
#include "controls/window/message_window.h"

#include <wx/control.h>

class CGuiCheckBox : public wnd::CMessageWindowT<wxControl> {
public:
    static constexpr long kLeftText = wxALIGN_RIGHT;
    static constexpr COLORREF kDefaultMarkColor = 0xAAAA00;
    static constexpr int kBoxSize = 13;
    // Gap from the box's left edge to the text.
    static constexpr int kTextIndent = 17;
    static constexpr uint32_t kRepaintTimer = 1;

    CGuiCheckBox(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = 0);
    ~CGuiCheckBox() override;

    // Any value; non-zero shows the tick.
    void SetCheck(int check);
    void SetTextColor(COLORREF color) { m_crText = color; }

    // Where the box and the text go in a control of size.
    struct Layout {
        wxRect box;   // the framed box
        wxRect text;  // the text rectangle
    };
    static Layout ComputeLayout(const wxSize& size, bool leftText);

    void PaintTo(wxDC& dc);

    int m_bCheck = 0;
    COLORREF m_crHighlight;  // the box frame
    COLORREF m_crMark = kDefaultMarkColor;
    COLORREF m_crText = 0;

protected:
    wxSize DoGetBestClientSize() const override;
    void OnTimerTick(uint32_t id) override;

private:
    void OnPaint(wxPaintEvent& event);
    void HandleLeftDown(wxMouseEvent& event);
    void HandleLeftUp(wxMouseEvent& event);
    void HandleCaptureLost(wxMouseCaptureLostEvent& event);
    void RepaintNow();
};
