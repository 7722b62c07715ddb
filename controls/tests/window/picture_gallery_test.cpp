// The gallery pages of the picture controls and the small inputs, written
// into the build tree (<build>/screenshots/) for a person to look at.
#include "base/module_path.h"
#include "controls/gallery/gallery_families.h"

#include <gtest/gtest.h>

#include <set>

#include <wx/filename.h>
#include <wx/image.h>

TEST(PictureInputGallery, WritesAScreenshotOfEachControl)
{
    const std::string folder = GetModuleDir() + "../screenshots/";
    std::vector<std::string> written;
    EXPECT_TRUE(SavePictureInputGalleryScreenshots(folder, written));

    const char* names[] = {"picture_static.png",     "picture_grid.png",      "picture_zoom.png",
                           "input_check_boxes.png",  "input_num_edit.png",    "input_edit_browse.png",
                           "input_transparent_static.png", "input_static_scroll.png"};
    EXPECT_EQ(written.size(), std::size(names));
    for (const char* name : names) {
        const wxString path = wxString::FromUTF8(folder + name);
        ASSERT_TRUE(wxFileName::FileExists(path)) << name;
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG)) << name;
        EXPECT_GT(image.GetWidth(), 20) << name;
        EXPECT_GT(image.GetHeight(), 20) << name;
        // A picture, not a blank: several colours.
        std::set<unsigned long> colours;
        const unsigned char* rgb = image.GetData();
        const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        for (size_t i = 0; i < pixels && colours.size() < 16; ++i)
            colours.insert((rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2]);
        EXPECT_GE(colours.size(), 3u) << name;
    }
}
