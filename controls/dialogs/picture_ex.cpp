/*
 * Plays a GIF through the generic animation control and computes the region its visible pixels
 * cover. Load and UnLoad swap the animation, and the size and region queries give empty results
 * while none is valid. The region is the union over all frames, built row by row from runs of kept
 * pixels.
 */
#include "controls/dialogs/picture_ex.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/image.h>

void AddOpaqueNonWhite(wxRegion& region, const wxImage& image, const wxPoint& offset)
{
    if (!image.IsOk())
        return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool alpha = image.HasAlpha();
    const bool mask = image.HasMask();
    // A pixel is kept when its alpha is at least 128, the mask does not hide it and it is not
    // exactly white; 254, 255, 255 is still kept.
    auto keep = [&](int x, int y) {
        if (alpha && image.GetAlpha(x, y) < 128)
            return false;
        if (mask && image.IsTransparent(x, y))
            return false;
        return !(image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255);
    };
    for (int y = 0; y < height; ++y) {
        int x = 0;
        // Each pass skips dropped pixels, then adds the following run as one rectangle, which
        // needs far fewer unions than single pixels. With pixels 2 to 5 kept, start is 2, x stops
        // at 6 and the width is 4. A row ending in dropped pixels leaves x equal to start and adds
        // nothing.
        while (x < width) {
            while (x < width && !keep(x, y))
                ++x;
            const int start = x;
            while (x < width && keep(x, y))
                ++x;
            if (x > start)
                region.Union(offset.x + start, offset.y + y, x - start, 1);
        }
    }
}

// Sizes below 1 are raised to 1, and the no-autoresize style keeps the control at that size
// whatever animation is loaded.
CPictureEx::CPictureEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxGenericAnimationCtrl(parent, id, wxNullAnimation, pos, wxSize(std::max(size.x, 1), std::max(size.y, 1)),
                             wxAC_NO_AUTORESIZE | wxBORDER_NONE)
{
    // Transparent pixels of the frames take the control's colour.
    SetUseWindowBackgroundColour(true);
}

bool CPictureEx::Load(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return false;
    wxLogNull quiet; // a broken file is reported by the result
    return LoadFile(path, wxANIMATION_TYPE_GIF) && GetAnimation().IsOk();
}

void CPictureEx::UnLoad()
{
    Stop();
    SetAnimation(wxNullAnimation);
}

bool CPictureEx::IsLoaded() const
{
    return GetAnimation().IsOk();
}

void CPictureEx::SetBkColor(const wxColour& colour)
{
    SetBackgroundColour(colour);
    Refresh(false);
}

wxSize CPictureEx::GetPictureSize() const
{
    return IsLoaded() ? GetAnimation().GetSize() : wxSize(0, 0);
}

wxRegion CPictureEx::OpaqueNonWhiteRegion() const
{
    wxRegion region;
    if (!IsLoaded())
        return region;
    const wxAnimation animation = GetAnimation();
    const unsigned count = animation.GetFrameCount();
    // A frame may cover only part of the picture, so each is shifted by its own position.
    for (unsigned i = 0; i < count; ++i)
        AddOpaqueNonWhite(region, animation.GetFrame(i), AnimationImplGetFramePosition(i));
    return region;
}
