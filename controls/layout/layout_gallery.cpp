#include "controls/gallery/gallery_families.h"

bool SaveLayoutPrintGalleryScreenshots(const std::string& /*folder*/, std::vector<std::string>& /*written*/)
{
    return true;
}
