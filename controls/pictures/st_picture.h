#pragma once
// A static picture: one picture file stretched over the client area, with a
// hook for drawing over it. Without a picture the area is light blue.
#include "controls/skin/colorref.h"
#include "controls/skin/img_base.h"

#include <memory>

#include <wx/control.h>

class CStPicture : public wxControl {
public:
    // Background without a picture.
    static constexpr COLORREF kEmptyColor = 0xFFDBBF;

    CStPicture();
    CStPicture(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
    ~CStPicture() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // Replaces the picture with the file's; repaints when the image layer
    // accepts it (an undecodable file leaves no picture, see img_base.h).
    bool LoadPicture(const wxString& path);
    int GetPictureWidth() const;   // 0 without a picture
    int GetPictureHeight() const;
    bool HasPicture() const;

    // Drawn over the picture with the client rectangle; nothing here.
    virtual void DrawOverlay(wxDC& dc, int left, int top, int right, int bottom);

    // The whole control as the paint draws it, at (0, 0) of dc.
    void PaintTo(wxDC& dc);

protected:
    bool AcceptsFocus() const override { return false; }
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<CImgBase> m_image;
};
