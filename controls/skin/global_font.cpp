/*
 * Makes the shared fonts and converts pixel heights to point sizes relative to the desktop's GUI
 * font. The constructor, ResetFont and outside callers all go through MakeFont, which asks
 * PointSizeFor for the size and FaceInstalled for the face. Changing MakeFont therefore changes
 * all of them. ApplyNormalFont then pushes the shared normal font down a window tree.
 */
#include "controls/skin/global_font.h"

#include <cstdlib>
#include <map>

#include <wx/fontenum.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

const wxString kFace = "Tahoma";
// The description's dialog font: character height 11, cell height 13 pixels.
constexpr double kDialogCharHeight = 11.0;
constexpr double kDialogCellHeight = 13.0;

wxFont GuiFont()
{
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

// Looked up once per face: enumerating the installed faces is slow.
bool FaceInstalled(const wxString& face)
{
    // The answer is kept for the life of the process, so a face installed later is not noticed.
    static std::map<wxString, bool> known;
    const auto found = known.find(face);
    if (found != known.end())
        return found->second;
    const bool installed = wxFontEnumerator::IsValidFacename(face);
    known.emplace(face, installed);
    return installed;
}

} // namespace

CGlobalFont::CGlobalFont()
{
    const wxFont system = GuiFont();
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

double CGlobalFont::PointSizeFor(int height)
{
    const wxFont system = GuiFont();
    // 9 points stand in when the system font gives no usable size. With a base of 9, height -22
    // gives 18 points and height 13 gives 9.
    const double base = system.IsOk() && system.GetFractionalPointSize() > 0 ? system.GetFractionalPointSize() : 9.0;
    if (height < 0)
        return base * -height / kDialogCharHeight;
    if (height > 0)
        return base * height / kDialogCellHeight;
    return base;
}

wxFont CGlobalFont::MakeFont(int /*charSet*/, int height, int weight, const wxString& faceName)
{
    const wxFont system = GuiFont();
    wxFontInfo info(PointSizeFor(height));
    if (!faceName.empty() && FaceInstalled(faceName))
        info.FaceName(faceName);
    else if (system.IsOk())
        info.FaceName(system.GetFaceName());
    // Slant, underline and strikeout are taken from the GUI font, since the parameters cannot
    // express them.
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

void CGlobalFont::ApplyNormalFont(wxWindow* window)
{
    const wxFont& font = GetInstance()->GetNormalFont();
    if (!window || !font.IsOk())
        return;
    window->SetFont(font);
    for (wxWindow* child : window->GetChildren()) {
        // Dialogs and other top-level windows are in their parent's child list too; they and their
        // contents keep their own fonts.
        if (!child->IsTopLevel())
            ApplyNormalFont(child);
    }
}
