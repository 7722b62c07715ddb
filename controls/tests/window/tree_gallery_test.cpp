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
    ASSERT_EQ(written, gallery_checks::PathsIn(folder, {"tree_group_checks.png", "history_combo.png",
                                                        "history_combo_list.png", "hex_colour_items.png",
                                                        "cell_editors.png"}));
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
}

} // namespace tree_gallery_test
