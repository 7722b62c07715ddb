// The layout and printing family's gallery pages, written into the build
// tree (<build>/screenshots/) for a person to look at.
#include "controls/gallery/gallery_families.h"
#include "controls/tests/window/gallery_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutPrintGallery, WritesTheSettingsPageAndThePrintPreview)
{
    const std::string folder = gallery_checks::ScreenshotFolder();
    std::vector<std::string> written;
    EXPECT_TRUE(SaveLayoutPrintGalleryScreenshots(folder, written));
    ASSERT_EQ(written, gallery_checks::PathsIn(folder, {"layout_settings_rows.png", "print_preview.png"}));
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path, {200, 200, 8}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[0], {{"page background", 245, 246, 248, 50000}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[1], {{"printed picture", 0x28, 0x28, 0x30, 10000}}));
}

} // namespace
