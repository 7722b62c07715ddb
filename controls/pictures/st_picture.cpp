/*
 * Draws one picture over the whole client area, or a plain fill while none is loaded. LoadPicture
 * only replaces the image and asks for a repaint; OnPaint then goes through PaintTo, which draws
 * the picture first and calls DrawOverlay on top of it. PaintTo can also be called directly with
 * another DC.
 */
#include "controls/pictures/st_picture.h"

#include "controls/skin/draw_helpers.h"

#include <wx/dcbuffer.h>

CStPicture::CStPicture() : m_image(CreateImage(1)) {}

CStPicture::CStPicture(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : m_image(CreateImage(1))
{
    Create(parent, id, pos, size, style);
}

CStPicture::~CStPicture() = default;

bool CStPicture::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style)
{
    // Required by the wxAutoBufferedPaintDC in OnPaint; both branches of PaintTo cover the client
    // area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator,
                           "CStPicture"))
        return false;
    Bind(wxEVT_PAINT, &CStPicture::OnPaint, this);
    return true;
}

bool CStPicture::LoadPicture(const wxString& path)
{
    const bool ok = m_image->LoadFromFile(path);
    if (ok)
        Refresh();
    return ok;
}

int CStPicture::GetPictureWidth() const
{
    return m_image->GetWidth();
}

int CStPicture::GetPictureHeight() const
{
    return m_image->GetHeight();
}

bool CStPicture::HasPicture() const
{
    return m_image->IsLoaded();
}

// Draws nothing here. PaintTo calls it only when a picture is loaded, with the client area as its
// bounds.
void CStPicture::DrawOverlay(wxDC& /*dc*/, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}

void CStPicture::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (m_image->IsLoaded()) {
        m_image->Draw(dc, 0, 0, size.x, size.y);
        DrawOverlay(dc, 0, 0, size.x, size.y);
    } else {
        FillRectColor(dc, wxRect(size), kEmptyColor);
    }
}

void CStPicture::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

wxSize CStPicture::DoGetBestClientSize() const
{
    // The picture's own pixel size is the preferred size; 80x60 keeps an empty control from
    // collapsing to nothing in a layout.
    if (m_image->IsLoaded())
        return wxSize(m_image->GetWidth(), m_image->GetHeight());
    return wxSize(80, 60);
}
