// The gallery pages of the picture controls and the small inputs, written
// into the build tree (<build>/screenshots/) for a person to look at.
#include "controls/gallery/gallery_families.h"
#include "controls/tests/window/gallery_checks.h"

#include <gtest/gtest.h>

TEST(PictureInputGallery, WritesAScreenshotOfEachControl)
{
    const std::string folder = gallery_checks::ScreenshotFolder();
    std::vector<std::string> written;
    EXPECT_TRUE(SavePictureInputGalleryScreenshots(folder, written));
    ASSERT_EQ(written, gallery_checks::PathsIn(folder, {"picture_static.png", "picture_grid.png", "picture_zoom.png",
                                                        "input_check_boxes.png", "input_num_edit.png",
                                                        "input_edit_browse.png", "input_transparent_static.png",
                                                        "input_static_scroll.png"}));
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
}
