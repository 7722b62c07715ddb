#include "controls/gallery/gallery_families.h"

bool SavePictureInputGalleryScreenshots(const std::string& /*folder*/, std::vector<std::string>& /*written*/)
{
    return true;
}
