// The gallery's screenshots of every dialog base, written into the build
// tree (<build>/screenshots/) for a person to look at.
#include "controls/dialogs/dialog_gallery.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogGallery, WritesAScreenshotOfEachDialog)
{
    SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    const std::string folder = gallery_checks::ScreenshotFolder();
    const std::vector<std::string> written = SaveGalleryScreenshots(folder);
    SetActiveTheme(nullptr);

    ASSERT_EQ(written, gallery_checks::PathsIn(folder, {"popup.png", "popup_resizable.png", "msg_tip_one_line.png",
                                                        "msg_tip_many_lines.png", "buttons.png", "loading.png"}));
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
    using gallery_checks::Shows;
    // Popups: the title gradient starts at its top colour, the frame runs down the left edge.
    for (int popup : {0, 1}) {
        EXPECT_TRUE(gallery_checks::ShowsAll(written[popup], {{"title gradient top", 0xB4, 0xB4, 0xB4, 400, {0, 0, 420, 3}},
                                                              {"frame", 0x7F, 0x7F, 0x7F, 250, {0, 0, 1, 260}}}));
    }
    // Message tips: their text colour and frame.
    EXPECT_TRUE(gallery_checks::ShowsAll(written[2], {{"message text", 0x3C, 0x3C, 0x3C, 80},
                                                      {"frame", 0x7F, 0x7F, 0x7F, 170, {0, 0, 1, 175}}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[3], {{"message text", 0x3C, 0x3C, 0x3C, 1000}}));
    // The disabled button's caption colour.
    EXPECT_TRUE(gallery_checks::ShowsAll(written[4], {{"disabled caption", 0x7F, 0x7F, 0x7F, 60}}));
}

} // namespace
