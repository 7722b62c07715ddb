#include "controls/gallery/gallery_families.h"

bool SaveThemePickerGalleryScreenshots(const std::string& /*folder*/, std::vector<std::string>& /*written*/)
{
    return true;
}
