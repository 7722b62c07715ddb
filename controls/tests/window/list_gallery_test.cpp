// The list family's gallery pictures, written into the build tree.
#include "controls/gallery/gallery_families.h"
#include "controls/tests/window/gallery_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(ListGallery, WritesTheDeviceAndParameterLists)
{
    const std::string folder = gallery_checks::ScreenshotFolder();
    std::vector<std::string> written;
    ASSERT_TRUE(SaveListGalleryScreenshots(folder, written));
    ASSERT_EQ(written.size(), 2u);
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path, {200, 100, 8}));
    // Status colours of the rows, the row and selection backgrounds, the
    // colour column's swatch and the check boxes' frame.
    EXPECT_TRUE(gallery_checks::ShowsAll(written[0], {{"Online text", 0, 153, 0, 2000},
                                                      {"Warning text", 255, 0, 0, 200},
                                                      {"ConfirmedWarning text", 237, 35, 235, 150},
                                                      {"odd rows", 242, 245, 249, 40000},
                                                      {"selected row", 222, 242, 255, 4000},
                                                      {"colour swatch", 0x8A, 0x2B, 0xE2, 10000},
                                                      {"check box frame", 118, 127, 142, 500}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[1], {{"check box frame", 51, 102, 153, 200},
                                                      {"check mark", 51, 153, 51, 30}}));
}

} // namespace
