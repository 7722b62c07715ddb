#include "controls/gallery/gallery_families.h"

bool SaveListGalleryScreenshots(const std::string& /*folder*/, std::vector<std::string>& /*written*/)
{
    return true;
}
