#pragma once
// Checks shared by the gallery tests: the folder the pictures go to, and
// that a file written is a real picture and not a blank.
#include "base/module_path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <wx/image.h>

namespace gallery_checks {

// <build>/screenshots/, for a person to look at after the run.
inline std::string ScreenshotFolder()
{
    return GetModuleDir() + "../screenshots/";
}

// The paths the gallery is expected to write, in order.
inline std::vector<std::string> PathsIn(const std::string& folder, const std::vector<const char*>& names)
{
    std::vector<std::string> paths;
    for (const char* name : names)
        paths.push_back(folder + name);
    return paths;
}

// What a picture must beat: wider and taller than these, and at least this
// many different colours.
struct PictureFloor {
    int width = 20;
    int height = 20;
    size_t colours = 3;
};

// The file opens as a PNG and is above the floor.
inline ::testing::AssertionResult IsRealPicture(const std::string& path, const PictureFloor& floor = {})
{
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        return ::testing::AssertionFailure() << path << " does not open as a PNG";
    if (image.GetWidth() <= floor.width || image.GetHeight() <= floor.height)
        return ::testing::AssertionFailure() << path << " is only " << image.GetWidth() << " x " << image.GetHeight();
    std::set<unsigned long> colours;
    const unsigned char* rgb = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels && colours.size() < floor.colours; ++i)
        colours.insert((rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2]);
    if (colours.size() < floor.colours)
        return ::testing::AssertionFailure() << path << " shows only " << colours.size() << " colours";
    return ::testing::AssertionSuccess();
}

} // namespace gallery_checks
