// The list family's gallery pictures, written into the build tree.
#include "base/module_path.h"
#include "controls/gallery/gallery_families.h"

#include <gtest/gtest.h>

#include <set>

#include <wx/filename.h>
#include <wx/image.h>

namespace {

TEST(ListGallery, WritesTheDeviceAndParameterLists)
{
    const std::string folder = GetModuleDir() + "../screenshots/";
    std::vector<std::string> written;
    ASSERT_TRUE(SaveListGalleryScreenshots(folder, written));
    ASSERT_EQ(written.size(), 2u);
    for (const std::string& path : written) {
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
        EXPECT_GT(image.GetWidth(), 200) << path;
        EXPECT_GT(image.GetHeight(), 100) << path;
        std::set<unsigned long> colours;
        const unsigned char* rgb = image.GetData();
        const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        for (size_t i = 0; i < pixels && colours.size() < 32; ++i)
            colours.insert((rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2]);
        EXPECT_GE(colours.size(), 8u) << path;
    }
}

} // namespace
