// The gallery's screenshots of the trees, combo boxes and cell editors.
#include "base/module_path.h"
#include "controls/gallery/gallery_families.h"

#include <gtest/gtest.h>

#include <set>

#include <wx/filename.h>
#include <wx/image.h>

namespace tree_gallery_test {

TEST(TreeComboGallery, WritesRealPictures)
{
    const std::string folder = GetModuleDir() + "../screenshots/";
    std::vector<std::string> written;
    EXPECT_TRUE(SaveTreeComboGalleryScreenshots(folder, written));
    const char* names[] = {"tree_group_checks.png", "history_combo.png", "history_combo_list.png",
                           "hex_colour_items.png", "cell_editors.png"};
    EXPECT_EQ(written.size(), std::size(names));
    for (const char* name : names) {
        const wxString path = wxString::FromUTF8(folder + name);
        ASSERT_TRUE(wxFileName::FileExists(path)) << name;
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG)) << name;
        EXPECT_GT(image.GetWidth(), 20) << name;
        EXPECT_GT(image.GetHeight(), 20) << name;
        std::set<unsigned long> colours;
        const unsigned char* rgb = image.GetData();
        const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        for (size_t i = 0; i < pixels && colours.size() < 16; ++i)
            colours.insert((rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2]);
        EXPECT_GE(colours.size(), 3u) << name;
    }
}

} // namespace tree_gallery_test
