#include "controls/gallery/gallery_families.h"

bool SaveSliderGalleryScreenshots(const std::string& /*folder*/, std::vector<std::string>& /*written*/)
{
    return true;
}
