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
    // The picture itself (its red), the grid's lines and selection, the tick
    // of the check boxes and the marquee's text and gradient ends.
    EXPECT_TRUE(gallery_checks::ShowsAll(written[0], {{"picture", 0xC8, 0x28, 0x23, 1000}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[1], {{"grid lines", 0x6A, 0x5A, 0xCD, 3000},
                                                      {"selected cells", 0, 0, 255, 5000}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[2], {{"zoomed picture", 0xC8, 0x28, 0x23, 3000}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[3], {{"tick", 0, 0xAA, 0xAA, 20}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[7], {{"scrolling text", 255, 0, 0, 80},
                                                      {"gradient top", 0xD2, 0xD2, 0xD2, 300, {0, 0, 360, 1}},
                                                      {"gradient bottom", 0xC5, 0xC5, 0xC5, 300, {0, 27, 360, 1}}}));
}
