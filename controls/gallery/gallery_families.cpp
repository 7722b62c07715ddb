#include "controls/gallery/gallery_families.h"

bool SaveControlGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    static const GalleryFamilyShooter families[] = {
        SaveListGalleryScreenshots,         SaveTreeComboGalleryScreenshots,
        SaveSliderGalleryScreenshots,       SavePictureInputGalleryScreenshots,
        SaveThemePickerGalleryScreenshots,  SaveLayoutPrintGalleryScreenshots,
    };
    bool ok = true;
    for (GalleryFamilyShooter shoot : families)
        ok = shoot(folder, written) && ok;
    return ok;
}
