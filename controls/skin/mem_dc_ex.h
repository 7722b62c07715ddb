#pragma once
// The flicker-free drawing context of paint handlers: drawing goes into an
// off-screen picture of an area of the target (a wxBufferedDC over a bitmap
// of its own), in the target's own coordinates, and the picture is copied to
// the target in one block when the object goes out of scope.
//
//   void CMyPane::OnPaint(wxPaintEvent&)
//   {
//       wxPaintDC paint(this);
//       CMemDCEx dc(paint);          // the whole clip box
//       dc->DrawRectangle(...);      // or Draw(dc.GetDC())
//   }
//
// A printing context is drawn on directly (nothing is buffered), and so is an
// empty area.
#include <memory>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

class wxBufferedDC;

class CMemDCEx {
public:
    // rect: the area covered, in the target's logical coordinates; an empty
    // rect covers the target's clip box (its whole area when it clips
    // nothing). copyTarget: start from what the target shows there.
    explicit CMemDCEx(wxDC& target, const wxRect& rect = wxRect(), bool copyTarget = false);
    ~CMemDCEx();
    CMemDCEx(const CMemDCEx&) = delete;
    CMemDCEx& operator=(const CMemDCEx&) = delete;

    // Where to draw: the off-screen picture, or the target itself.
    wxDC& GetDC();
    wxDC* operator->() { return &GetDC(); }
    operator wxDC&() { return GetDC(); }

    // True when drawing goes through the off-screen picture.
    bool IsMemory() const { return m_buffer != nullptr; }
    const wxRect& GetRect() const { return m_rect; }

    // Whether the context prints (printer or PostScript output).
    static bool IsPrinting(const wxDC& dc);

private:
    wxDC& m_target;
    wxRect m_rect;
    wxBitmap m_bitmap;                     // the picture; outlives m_buffer
    std::unique_ptr<wxBufferedDC> m_buffer; // null: drawing goes to the target
};
