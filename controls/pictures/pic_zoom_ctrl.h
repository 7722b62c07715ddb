#pragma once
// A picture viewer: the picture is fitted into the window on load (reduced,
// never enlarged), the mouse wheel zooms by 1.2 per notch and a drag with
// the left button pans a picture larger than the window, as far as its edges.
// The zoom stops at eight times the picture's size, and a paint scales only
// the part of the picture the window shows.
// A mouse press takes the keyboard focus so that the wheel reaches it.
#include "controls/skin/img_base.h"

#include <memory>

#include <wx/control.h>

class CPicZoomCtrl : public wxControl {
public:
    CPicZoomCtrl();
    CPicZoomCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);
    ~CPicZoomCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // Replaces the picture and sets the zoom that fits it into the window.
    // The pan offset is kept. False when the image layer refuses the file.
    bool LoadPicture(const wxString& path);
    // The fit of the current picture in the client area.
    wxRect GetFitRect() const;

    double GetZoom() const { return m_dZoom; }
    // The picture object the control draws.
    const CImgBase& GetPicture() const { return *m_image; }
    wxPoint GetPanOffset() const { return wxPoint(m_nOffsetX, m_nOffsetY); }
    bool IsDragging() const { return m_bDragging; }
    // Where the next paint puts the picture (pins the pan offset as the paint does).
    wxRect PictureRect();

    // The whole control as the paint draws it, at (0, 0) of dc.
    void PaintTo(wxDC& dc);

protected:
    bool AcceptsFocus() const override { return true; }

private:
    void OnPaint(wxPaintEvent& event);
    void HandleMouseDown(wxMouseEvent& event);
    void HandleWheel(wxMouseEvent& event);
    void HandleLeftDown(wxMouseEvent& event);
    void HandleMotion(wxMouseEvent& event);
    void HandleLeftUp(wxMouseEvent& event);
    void HandleCaptureLost(wxMouseCaptureLostEvent& event);

    double m_dZoom = 1.0;
    wxPoint m_ptLast;  // screen coordinates
    std::unique_ptr<CImgBase> m_image;
    bool m_bDragging = false;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};
