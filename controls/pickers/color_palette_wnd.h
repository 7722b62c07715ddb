#pragma once
// The colour picker's palette: a small topmost window of colour cells (a
// grey column and the 216 colours of a six-level cube), a preview of the
// colour under the pointer with its "#RRGGBB" text, and a small button for
// the system colour dialog. While open it holds the mouse capture and
// samples the screen pixel under the pointer, wherever the pointer is.
//
// It talks to its owner (the picker that opened it) only by posted
// messages (color_palette_rules.h). Its window is 191 x 150 with a one-pixel
// black frame; "client" coordinates below start inside the frame.
#include "controls/pickers/color_palette_rules.h"
#include "controls/window/message_window.h"

#include <wx/control.h>
#include <wx/font.h>
#include <wx/popupwin.h>

// What all pickers share: one palette is open at a time.
struct ColorPaletteState {
    wnd::TargetId owner = wnd::kNoTarget;
    COLORREF hover = 0;         // shown in the preview; what a commit takes
    COLORREF colorAtOpen = 0;   // the picker's colour when the palette opened
    int pressX = 0;             // the last press the palette received, as it came
    int pressY = 0;
    bool moved = false;
    int focusedCell = -1;       // kept from one opening to the next
};
ColorPaletteState& SharedColorPaletteState();

// The palette's small button (control 100): three overlapping squares.
class CPaletteDialogButton : public wxControl {
public:
    CPaletteDialogButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    void PaintTo(wxDC& dc);
    bool IsPushedDown() const { return m_pressed && m_inside; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    bool m_pressed = false;
    bool m_inside = false;
};

class CColorPaletteWnd : public wnd::CMessageWindowT<wxPopupWindow> {
public:
    // owner: the picker; the palette opens at screen position.
    CColorPaletteWnd(wxWindow* owner, const wxPoint& position);
    ~CColorPaletteWnd() override;

    // Releases the capture before the window goes.
    bool Destroy() override;

    // The palette drawn into dc at (0, 0), frame included.
    void PaintTo(wxDC& dc);
    CPaletteDialogButton* GetDialogButton() const { return m_dialogButton; }
    // The dialog button in screen coordinates.
    wxRect GetDialogButtonScreenRect() const;

    // The handlers of the palette's own mouse input; window coordinates.
    void TrackMove(const wxPoint& windowPoint);
    void PressAt(const wxPoint& windowPoint);
    void ReleaseAt(const wxPoint& windowPoint);
    // Losing the capture to another window counts as losing activation.
    void Deactivated();

private:
    void PostCursor(int hitArrow);
    void RefreshClient(const wxRect& clientRect);
    void Commit(LPARAM lParam);
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnDialogButton(wxCommandEvent& event);

    wxFont m_font;
    CPaletteDialogButton* m_dialogButton = nullptr;
};
