// The gallery pages of the picture dialog, the group box and the colour
// picker, written into the build tree (<build>/screenshots/).
#include "controls/gallery/gallery_families.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"

#include <gtest/gtest.h>

TEST(ColourThemeGallery, WritesAPictureOfEachControl)
{
    // The theme is set through a free function rather than passed to the gallery, so it must be in
    // place before the pictures are drawn. Its folder is found from the module's own folder, not
    // the working directory.
    SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    const std::string folder = gallery_checks::ScreenshotFolder();
    std::vector<std::string> written;
    const bool ok = SaveThemePickerGalleryScreenshots(folder, written);
    // The theme is taken off before the first check, so an assertion that ends the test early
    // cannot leave it active for later tests.
    SetActiveTheme(nullptr);
    EXPECT_TRUE(ok);
    // A mismatch has to stop the test here, because the checks below index the list by position: 1
    // is the group box, 2 the picker and 3 the opened picker.
    ASSERT_EQ(written, gallery_checks::PathsIn(folder, {"picture_dialog.png", "group_box.png", "color_picker.png",
                                                        "color_picker_open.png"}));
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[1], {{"flat border", 0x80, 0x80, 0x80, 500}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[2], {{"the picker's colour", 0, 153, 255, 300}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[3], {{"grid lines", 0, 0, 0, 3000},
                                                      {"light grey strip", 0xC0, 0xC0, 0xC0, 2500},
                                                      {"red cell", 255, 0, 0, 60},
                                                      {"yellow cell", 255, 255, 0, 60}}));
}
