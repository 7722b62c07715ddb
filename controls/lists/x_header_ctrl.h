#pragma once
// The header of the multi-column list: paints every item itself, an image
// from its image list or, without one, a check box chosen by the item's
// image index (1 empty, 2 checked, 3 filled), an optional bitmap at the
// right and the text with an end ellipsis.
#include "controls/lists/list_ctrl.h"

class CXHeaderCtrl : public CHeaderCtrl {
public:
    CXHeaderCtrl();
    CXHeaderCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Alignment of every item's text: wxALIGN_* flags, -1 = from the item's format.
    void SetTextFormat(int format) { m_textFormat = format; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    int GetSpacing() const { return m_spacing; }
    void SetSpacing(int spacing) { m_spacing = spacing; }
    // Sets the image list and records the size of its image 0.
    void SetImageListEx(CImageList* images);
    wxSize GetImageSizeRecorded() const { return wxSize(m_imageWidth, m_imageHeight); }
    // Reloads the system colours (as on a system colour change).
    void ReloadSystemColors();

    // The width that shows the item whole: its image or check box, bitmap
    // and text with the spacing around and between them; 0 for a bad index.
    int FullItemWidth(int index) const;

    // One item into rect (already narrowed by the spacing).
    virtual void DrawHeaderItem(wxDC& dc, const wxRect& rect, const HDItem& item);

protected:
    void OnPaintHeader(wxDC& dc) override;
    // The owner-draw entry draws nothing.
    void DrawItem(HeaderDrawInfo& info) override;

    int DrawImage(wxDC& dc, const wxRect& rect, const HDItem& item, bool right);
    int DrawBitmap(wxDC& dc, const wxRect& rect, const HDItem& item);
    int DrawText(wxDC& dc, const wxRect& rect, const HDItem& item);

private:
    void Init();

    int m_textFormat = -1;
    COLORREF m_textColor = 0;
    int m_spacing = 6;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    COLORREF m_highlight = 0;
    COLORREF m_shadow = 0;
    COLORREF m_face = 0;
};
