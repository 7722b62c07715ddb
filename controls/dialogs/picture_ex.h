#pragma once
// The animated picture of the loading dialog: a GIF played by the toolkit's
// own animation control (frames decoded here, so the picture's pixels are
// known), with the calls the loading dialog makes.
#include <wx/animate.h>
#include <wx/generic/animate.h>
#include <wx/region.h>

class CPictureEx : public wxGenericAnimationCtrl {
public:
    CPictureEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // False when the file is missing or not a picture.
    bool Load(const wxString& path);
    using wxGenericAnimationCtrl::Load;
    void UnLoad();
    bool IsLoaded() const;
    void SetBkColor(const wxColour& colour);
    wxSize GetPictureSize() const; // (0, 0) without a picture
    bool Draw() { return Play(); }

    // The pixels that are neither white nor transparent in any frame,
    // placed where the frames go; empty without a picture.
    wxRegion OpaqueNonWhiteRegion() const;
};

// Adds the image's opaque non-white pixels, placed at offset, to region.
void AddOpaqueNonWhite(wxRegion& region, const wxImage& image, const wxPoint& offset);
