#pragma once
// The image interface's implementation on wxImage (kept under the interface's
// historical name). Scaled drawing makes only the part the device context
// shows and keeps it as one cached bitmap. File loads go through
// LoadPictureFile (picture_cache.h): a theme picture is decoded once and shared.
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

    // The decoded picture (invalid when none is held); it may share its
    // pixels with other loads of the same file, so it is never written in place.
    const wxImage& GetImage() const { return m_image; }
    // The bitmap the last draw made: never larger than what the device
    // context could show of the picture.
    wxSize GetCachedSize() const { return m_cache.IsOk() ? m_cache.GetSize() : wxSize(); }

private:
    void Release();
    // The pixels of part (device-context coordinates) of the picture
    // stretched over dest.
    wxImage ScalePart(const wxRect& dest, const wxRect& part) const;

    bool m_hasImage = false;       // an image object exists (usable or not)
    wxImage m_image;
    std::vector<unsigned char> m_bytes;  // copy of the bytes a memory load read
    wxBitmap m_cache;   // the shown part of the last draw
    wxRect m_cacheDest; // where the whole picture went
    wxRect m_cachePart; // the part of it that was shown
};
