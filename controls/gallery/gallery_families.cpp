/*
 * Runs the gallery families in table order, all of them appending to the same list of paths.
 */
#include "controls/gallery/gallery_families.h"

bool SaveControlGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    static const GalleryFamilyShooter families[] = {
        SaveListGalleryScreenshots,         SaveTreeComboGalleryScreenshots,
        SaveSliderGalleryScreenshots,       SavePictureInputGalleryScreenshots,
        SaveThemePickerGalleryScreenshots,  SaveLayoutPrintGalleryScreenshots,
    };
    // Every family is handed the folder with its closing separator.
    const std::string into = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    // Each shooter is called before ok is tested; the other way round, && would skip the families
    // after a failure.
    bool ok = true;
    for (GalleryFamilyShooter shoot : families)
        ok = shoot(into, written) && ok;
    return ok;
}
