// The gallery's screenshots of the trees, combo boxes and cell editors.
#include "controls/gallery/gallery_families.h"
#include "controls/tests/window/gallery_checks.h"

#include <gtest/gtest.h>

namespace tree_gallery_test {

TEST(TreeComboGallery, WritesRealPictures)
{
    const std::string folder = gallery_checks::ScreenshotFolder();
    std::vector<std::string> written;
    EXPECT_TRUE(SaveTreeComboGalleryScreenshots(folder, written));
    // Order counts as well as names: the colour checks below index written[0], [3] and [4], so a
    // missing path must end the test here, before an index runs past the end.
    ASSERT_EQ(written, gallery_checks::PathsIn(folder, {"tree_group_checks.png", "history_combo.png",
                                                        "history_combo_list.png", "hex_colour_items.png",
                                                        "cell_editors.png"}));
    // For the two history combo pictures, written[1] and written[2], this is the only check of
    // their content.
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
    // 49, 106, 197 is the same blue that SelectedItemIsPaintedInItsOwnBlue expects, so a new
    // selection colour has to change both tests.
    EXPECT_TRUE(gallery_checks::ShowsAll(written[0], {{"selected item", 49, 106, 197, 300},
                                                      {"check box frame", 51, 102, 153, 300},
                                                      {"check mark", 51, 153, 51, 100}}));
    // Each label spells its colour in hex: FF8000 is 255, 128, 0.
    EXPECT_TRUE(gallery_checks::ShowsAll(written[3], {{"FF8000 swatch", 255, 128, 0, 150},
                                                      {"FF0000 swatch", 255, 0, 0, 150},
                                                      {"009900 swatch", 0, 153, 0, 150}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[4], {{"header check box frame", 51, 102, 153, 70},
                                                      {"header check mark", 51, 153, 51, 30}}));
}

} // namespace tree_gallery_test
