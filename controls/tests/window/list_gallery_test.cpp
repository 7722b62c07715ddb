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
}

} // namespace
