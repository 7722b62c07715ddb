// The gallery pages of the picture dialog, the group box and the colour
// picker, written into the build tree (<build>/screenshots/).
#include "base/module_path.h"
#include "controls/gallery/gallery_families.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include <gtest/gtest.h>

#include <set>

#include <wx/filename.h>
#include <wx/image.h>

TEST(ColourThemeGallery, WritesAPictureOfEachControl)
{
    SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    const std::string folder = GetModuleDir() + "../screenshots/";
    std::vector<std::string> written;
    const bool ok = SaveThemePickerGalleryScreenshots(folder, written);
    SetActiveTheme(nullptr);
    EXPECT_TRUE(ok);
    const char* names[] = {"picture_dialog.png", "group_box.png", "color_picker.png",
                           "color_picker_open.png"};
    ASSERT_EQ(written.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(written[i], folder + names[i]);
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(written[i]), wxBITMAP_TYPE_PNG)) << names[i];
        EXPECT_GT(image.GetWidth(), 20);
        EXPECT_GT(image.GetHeight(), 20);
        std::set<unsigned long> colours;
        const unsigned char* rgb = image.GetData();
        const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        for (size_t p = 0; p < pixels && colours.size() < 16; ++p)
            colours.insert((rgb[3 * p] << 16) | (rgb[3 * p + 1] << 8) | rgb[3 * p + 2]);
        EXPECT_GE(colours.size(), 3u) << names[i];
    }
}
