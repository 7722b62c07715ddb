#pragma once
// The image interface through which every self-drawn picture goes.
#include <cstddef>
#include <memory>
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

class CImgBase {
public:
    virtual ~CImgBase() = default;

    // Releases the current picture and loads the file. A file that is missing
    // or cannot be decoded still returns true, leaves IsLoaded() false and
    // writes "LoadFile <path> FAIL" at level 2 to the program's log.
    virtual bool LoadFromFile(const wxString& path) = 0;
    // Same from bytes; the object keeps its own copy of them. No log line.
    virtual bool LoadFromMemory(const void* bytes, size_t count) = 0;

    virtual int GetWidth() const = 0;  // 0 without a usable picture
    virtual int GetHeight() const = 0;
    // 1 (bitmap) when a usable picture is held, else 0 (unknown).
    virtual int GetImageType() const = 0;

    // Draw() scaled into rect; always 0.
    virtual int DrawToRect(wxDC& dc, const wxRect& rect) = 0;
    // The whole picture scaled into (x, y, width, height); -1 for width or
    // height means the picture's own. False and nothing drawn without a picture.
    virtual bool Draw(wxDC& dc, int x, int y, int width = -1, int height = -1) = 0;

    virtual bool IsLoaded() const = 0;
    // JPEG at quality 100; false without a picture or when the save fails.
    virtual bool SaveAsJpeg(const wxString& path) = 0;
    // Index of the first registered image handler whose MIME type is exactly
    // mimeType, its wxBitmapType (stand-in for the encoder's class id) stored
    // in *typeOut when given; -1 when none.
    virtual int GetEncoderClsid(const wxString& mimeType, int* typeOut) = 0;
};

// Type 1: the wxImage implementation; other types: null.
std::unique_ptr<CImgBase> CreateImage(int type);

// Registers the PNG, JPEG, GIF and BMP handlers that are missing (once; loads
// also call it). The shutdown removes the handlers this registered.
void GdiplusStartupImages();
void GdiplusShutdownImages();
