#pragma once
// A slider drawn entirely from pictures: a channel, optionally an "active"
// channel for the part before the thumb, and a thumb (optionally an active
// thumb shown while dragging), each with an optional transparent colour.
// Theme image files stand in for bitmap resources. The parent hears of
// changes by two numbered messages (wParam the control's id, lParam the new
// position): UM_BITMAPSLIDER_MOVING while a drag moves the thumb, and
// UM_BITMAPSLIDER_MOVED when the button is released or a key moved it.
#include "controls/skin/colorref.h"
#include "controls/sliders/bitmap_slider_model.h"
#include "controls/window/message_window.h"

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/control.h>

constexpr uint32_t UM_BITMAPSLIDER_MOVING = 10449;  // 0x28D1
constexpr uint32_t UM_BITMAPSLIDER_MOVED = 10450;   // 0x28D2

class CBitmapSlider : public wxControl, public wnd::CMessageWindow {
public:
    CBitmapSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    ~CBitmapSlider() override;

    void SetRange(int min, int max, bool redraw = false);
    int GetRangeMin() const { return m_model.GetRangeMin(); }
    int GetRangeMax() const { return m_model.GetRangeMax(); }
    // Clamped to the range; redraws. No message to the parent.
    void SetPos(int pos);
    int GetPos() const { return m_model.GetPos(); }
    // Returns the previous page size.
    int SetPageSize(int size) { return m_model.SetPageSize(size); }
    int GetPageSize() const { return m_model.GetPageSize(); }
    void SetMargin(int left, int top, int right, int bottom);
    void SetVertical(bool vertical);
    void DrawFocusRect(bool draw = true, bool redraw = false);
    // Enable(false) stops mouse and keys and draws the channel without its
    // active part.
    bool Enable(bool enable = true) override;

    // An empty normal path removes the channel pictures (true). Otherwise
    // the picture is loaded (false when it cannot be); with transparent, the
    // pixels of colour (or, with bitmap_slider::kColourFromPixel, of the
    // colour at (x, y)) are left out; an active path loads the active
    // picture the same way (when it fails the normal one is dropped too and
    // the result is false). The control takes the normal picture's size.
    bool SetBitmapChannel(const wxString& normal, const wxString& active = wxString(), bool transparent = false,
                          COLORREF colour = bitmap_slider::kColourFromPixel, int x = 0, int y = 0);
    // The same for the thumb; the control keeps its size.
    bool SetBitmapThumb(const wxString& normal, const wxString& active = wxString(), bool transparent = false,
                        COLORREF colour = bitmap_slider::kColourFromPixel, int x = 0, int y = 0);

    bool IsDragging() const { return m_dragging; }
    bool HasFocusFlag() const { return m_hasFocus; }
    const bitmap_slider::Model& GetModel() const { return m_model; }
    // Where the thumb picture is drawn, in client coordinates.
    wxRect GetThumbRect() const;

    // Paints the whole control into dc at (0, 0).
    void PaintTo(wxDC& dc);

protected:
    bool AcceptsFocus() const override { return true; }
    wxSize DoGetBestClientSize() const override;

private:
    struct Picture {
        wxBitmap normal;
        wxBitmap active;
        bool transparent = false;
        bool IsSet() const { return normal.IsOk(); }
    };
    static bool LoadPicture(Picture& picture, const wxString& normal, const wxString& active, bool transparent,
                            COLORREF colour, int x, int y);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void MoveStep(const wxPoint& mouse);
    void EndDrag();
    void PostToParent(uint32_t msg);
    void PaintBackground(wxDC& dc);
    int AlongAxis(const wxPoint& point) const;

    bitmap_slider::Model m_model;
    Picture m_channel;
    Picture m_thumb;
    int m_dragOffset = 0;
    bool m_dragging = false;
    bool m_hasFocus = false;
    bool m_drawFocusRect = true;
};
