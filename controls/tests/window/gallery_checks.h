#pragma once
// Checks shared by the gallery tests: the folder the pictures go to, that a
// file written is a real picture and not a blank, and that it shows the
// colours its control paints.
#include "base/module_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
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

// What a picture must show of the control in it: at least minPixels pixels
// within tolerance (per channel) of a colour the control paints, inside area
// (the whole picture when empty). A control painted wrongly, or not at all,
// misses its colours.
struct Shows {
    const char* what;
    unsigned char red, green, blue;
    int minPixels;
    wxRect area = wxRect();
    int tolerance = 6;
};

inline ::testing::AssertionResult ShowsAll(const std::string& path, std::initializer_list<Shows> expected)
{
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        return ::testing::AssertionFailure() << path << " does not open as a PNG";
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool failed = false;
    for (const Shows& e : expected) {
        wxRect area = e.area.IsEmpty() ? wxRect(0, 0, image.GetWidth(), image.GetHeight()) : e.area;
        area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
        int found = 0;
        for (int y = area.y; y <= area.GetBottom(); ++y) {
            for (int x = area.x; x <= area.GetRight(); ++x) {
                found += std::abs(image.GetRed(x, y) - e.red) <= e.tolerance &&
                                 std::abs(image.GetGreen(x, y) - e.green) <= e.tolerance &&
                                 std::abs(image.GetBlue(x, y) - e.blue) <= e.tolerance
                             ? 1
                             : 0;
            }
        }
        if (found < e.minPixels) {
            if (!failed)
                result = ::testing::AssertionFailure() << path << ":";
            failed = true;
            result << " " << e.what << " shows " << found << " of at least " << e.minPixels << " pixels;";
        }
    }
    return result;
}

} // namespace gallery_checks
