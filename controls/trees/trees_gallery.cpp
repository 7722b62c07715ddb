#include "controls/gallery/gallery_families.h"

bool SaveTreeComboGalleryScreenshots(const std::string& /*folder*/, std::vector<std::string>& /*written*/)
{
    return true;
}
