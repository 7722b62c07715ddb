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
}

} // namespace
