// The gallery's screenshots of every dialog base, written into the build
// tree (<build>/screenshots/) for a person to look at.
#include "base/module_path.h"
#include "controls/dialogs/dialog_gallery.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include <gtest/gtest.h>

#include <set>

#include <wx/filename.h>
#include <wx/image.h>

namespace {

TEST(DialogGallery, WritesAScreenshotOfEachDialog)
{
    SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    const std::string folder = GetModuleDir() + "../screenshots/";
    const std::vector<std::string> written = SaveGalleryScreenshots(folder);
    SetActiveTheme(nullptr);

    const char* names[] = {"popup.png",      "popup_resizable.png", "msg_tip_one_line.png",
                           "msg_tip_many_lines.png", "buttons.png", "loading.png"};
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

} // namespace
