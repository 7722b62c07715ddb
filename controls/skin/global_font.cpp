#include "controls/skin/global_font.h"

#include <cstdlib>

#include <wx/settings.h>

namespace {
const wxString kFace = "Tahoma";
} // namespace

CGlobalFont::CGlobalFont()
{
    const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const int systemWeight = system.IsOk() ? system.GetNumericWeight() : 400;
    m_normal = MakeFont(0, -11, systemWeight, kFace);
    m_bold = MakeFont(0, -11, 700, kFace);
    m_title = MakeFont(0, -18, 700, kFace);
}

CGlobalFont::~CGlobalFont() = default;

void CGlobalFont::ResetFont(int charSet, int height, int weight, const wxString& faceName)
{
    m_normal = MakeFont(charSet, height, weight, faceName);
}

wxFont CGlobalFont::MakeFont(int /*charSet*/, int height, int weight, const wxString& faceName)
{
    const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFontInfo info;
    if (height != 0)
        info = wxFontInfo(wxSize(0, std::abs(height)));
    else if (system.IsOk())
        info = wxFontInfo(system.GetFractionalPointSize());
    if (!faceName.empty())
        info.FaceName(faceName);
    else if (system.IsOk())
        info.FaceName(system.GetFaceName());
    if (system.IsOk()) {
        info.Style(system.GetStyle());
        info.Underlined(system.GetUnderlined());
        info.Strikethrough(system.GetStrikethrough());
    }
    if (weight > 0)
        info.Weight(weight);
    else if (system.IsOk())
        info.Weight(system.GetNumericWeight());
    return wxFont(info);
}
