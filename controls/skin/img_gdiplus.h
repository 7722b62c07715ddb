#pragma once
// The image interface's implementation on wxImage (kept under the interface's
// historical name). Scaled drawing keeps one cached bitmap of the last size.
#include "controls/skin/img_base.h"

#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>

class CImgGdiPlus : public CImgBase {
public:
    CImgGdiPlus();
    ~CImgGdiPlus() override;

    bool LoadFromFile(const wxString& path) override;
    bool LoadFromMemory(const void* bytes, size_t count) override;
    int GetWidth() const override;
    int GetHeight() const override;
    int GetImageType() const override;
    int DrawToRect(wxDC& dc, const wxRect& rect) override;
    bool Draw(wxDC& dc, int x, int y, int width = -1, int height = -1) override;
    bool IsLoaded() const override;
    bool SaveAsJpeg(const wxString& path) override;
    int GetEncoderClsid(const wxString& mimeType, int* typeOut) override;

    // The decoded picture (invalid when none is held).
    const wxImage& GetImage() const { return m_image; }

private:
    void Release();

    bool m_hasImage = false;       // an image object exists (usable or not)
    wxImage m_image;
    std::vector<unsigned char> m_bytes;  // copy of the bytes a memory load read
    wxBitmap m_cache;
    wxSize m_cacheSize;
};
