#pragma once
// What the interface colours paint, apart from the device context: the
// painting operations of CUIManager describe a background as fills,
// gradients, lines, frames and a title, and a painter carries them out.
// CUIDCPainter paints on a wxDC; tests record the steps instead.
//
// Rectangles have their right and bottom edges outside, as the system's
// rectangles do: wxRect(x, y, w, h) covers x..x+w-1 and y..y+h-1.
#include "libdeskbase/deskbase_api.h"
#include "platform/win_types.h"

#include <optional>
#include <string>

#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

class DESKBASE_API CUIPainter {
public:
    virtual ~CUIPainter();
    // Solid fill of the rectangle.
    virtual void Fill(const wxRect& rect, COLORREF color) = 0;
    // Vertical gradient, top colour at the top, bottom colour at the bottom.
    virtual void Gradient(const wxRect& rect, COLORREF top, COLORREF bottom) = 0;
    // One-pixel line from 'from' up to, not including, 'to'.
    virtual void Line(const wxPoint& from, const wxPoint& to, COLORREF color) = 0;
    // One-pixel frame along the inside of the rectangle.
    virtual void Frame(const wxRect& rect, COLORREF color) = 0;
    // One line of text centred in the rectangle, transparent background, the
    // shared normal font; in color when given, else the current text colour.
    virtual void Title(const wxRect& rect, const std::wstring& text, std::optional<COLORREF> color) = 0;
};

class DESKBASE_API CUIDCPainter : public CUIPainter {
public:
    explicit CUIDCPainter(wxDC& dc) : m_dc(dc) {}
    void Fill(const wxRect& rect, COLORREF color) override;
    void Gradient(const wxRect& rect, COLORREF top, COLORREF bottom) override;
    void Line(const wxPoint& from, const wxPoint& to, COLORREF color) override;
    void Frame(const wxRect& rect, COLORREF color) override;
    void Title(const wxRect& rect, const std::wstring& text, std::optional<COLORREF> color) override;

private:
    wxDC& m_dc;
};

// The client rectangle of a window, at (0, 0); empty for a null window.
DESKBASE_API wxRect UIClientRect(const wxWindow* window);

// A one-pixel frame along the inside of the window's client rectangle, drawn
// with a solid brush of the colour. Nothing for a null window.
DESKBASE_API void FrameWndClientColor(const wxWindow* window, wxDC& dc, COLORREF color);
