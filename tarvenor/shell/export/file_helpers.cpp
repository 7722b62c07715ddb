// Folder paths and rounded fills.
#include "tarvenor/shell/export/file_helpers.h"

#include "controls/base/wide_helpers.h"
#include "platform/code_page.h"

#include <sys/stat.h>

#include <wx/dc.h>

namespace {

// Creates a folder chain one prefix at a time, and paints rounded fills that leave the device
// context's brush and pen as they were.
constexpr int kRoundRectRadius = 5; // corners 10 x 10

void MakeOneFolder(const std::wstring& path)
{
    if (!path.empty())
        ::mkdir(platform::WideToUtf8(path).c_str(), 0755);
}

} // namespace

int CreateDirectoryRecursive(const std::wstring& path, bool skipLast)
{
    // The search starts at index 1, so a leading '/' yields no empty prefix: "/a/b" makes "/a"
    // here and "/a/b" below.
    for (size_t slash = path.find(L'/', 1); slash != std::wstring::npos; slash = path.find(L'/', slash + 1))
        MakeOneFolder(path.substr(0, slash));
    if (!skipLast)
        MakeOneFolder(path);
    // mkdir also fails for a folder that already exists, so its results say little and this check
    // alone decides.
    return PathExistsW(path) ? 1 : 0;
}

void FillRoundRect(wxDC& dc, const wxRect& rect, COLORREF colour)
{
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    dc.SetBrush(wxBrush(ToWxColour(colour)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRoundedRectangle(rect, kRoundRectRadius);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}
