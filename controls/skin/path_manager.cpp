/*
 * Turns a style number into theme folders and popup colours. Load first settles which UIStyle.ini
 * applies, reads the style number, then the folder name, builds the paths from it and reads the
 * colours last, because each step uses what the one before stored. ForStyleFolder skips all but
 * the colours. The drawing methods use only the stored colours.
 */
#include "controls/skin/path_manager.h"

#include "base/module_path.h"
#include "controls/skin/color_rule.h"
#include "controls/skin/draw_helpers.h"
#include "platform/ini_profile.h"
#include "platform/program_paths.h"
#include "platform/user_copy.h"

#include <cstdio>

#include <wx/dc.h>

namespace {

constexpr size_t kMaxFolder = 258;
const char kDefaultFolder[] = "Default";

// The folder name comes from a file: it must name one folder under Theme/.
bool IsSafeFolderName(const std::string& name)
{
    // An empty name or a dot name would lead to Theme/ itself or to its parent, not to a folder of
    // a theme.
    if (name.empty() || name == "." || name == "..")
        return false;
    // The characters are taken as unsigned so that UTF-8 bytes from 0x80 up do not turn negative
    // and fail the test against 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

struct ColorDefaults {
    COLORREF titleTop, titleBottom, titleText;
    COLORREF flat;
    COLORREF frame, body, ctrlBk;
};
constexpr ColorDefaults kDefaults{0xB4B4B4, 0xFFFFFF, 0x3C3C3C, 1, 0x7F7F7F, 0xFFFFFF, 0xFFFFFF};
constexpr ColorDefaults kDefaultsStyle2{0xE3B585, 0xFFFFFF, 0x3C3C3C, 1, 0x8B4C0F, 0xFFFFFF, 0xFFFFFF};

} // namespace

CPathManager::CPathManager() : CPathManager(GetModuleDir(), platform::UserConfigDir()) {}

CPathManager::CPathManager(const std::string& programDir, const std::string& userConfigDir)
    : m_programDir(programDir), m_userConfigDir(userConfigDir)
{
    Load();
}

CPathManager::CPathManager(StyleFolderTag, const std::string& styleFolder) : m_stylePath(styleFolder)
{
    // Only the style path is known here: the common and logo paths stay empty, and the style
    // number stays 0, so LoadColors falls back on kDefaults.
    m_colorPath = m_stylePath + "color_config.ini";
    LoadColors();
}

std::shared_ptr<CPathManager> CPathManager::ForStyleFolder(const std::string& styleFolder)
{
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<CPathManager>(new CPathManager(StyleFolderTag{}, styleFolder));
}

CPathManager::~CPathManager() = default;

int CPathManager::ReadUiStyle() const
{
    return platform::ProfileGetInt("CONFIG", "UI_STYLE", 0, platform::UserCopyReadPath(m_uiStylePath, m_userUiStylePath));
}

void CPathManager::Load()
{
    m_uiStylePath = m_programDir + "UIStyle.ini";
    m_userUiStylePath = m_userConfigDir.empty() ? std::string() : m_userConfigDir + "UIStyle.ini";
    m_uiStyle = ReadUiStyle();

    char section[32];
    // Style 2 reads section [STYLE2]; 32 bytes hold the longest int with its sign.
    std::snprintf(section, sizeof section, "STYLE%d", m_uiStyle);
    std::string folder = platform::ProfileGetString(section, "FOLDER", kDefaultFolder,
                                                    platform::UserCopyReadPath(m_uiStylePath, m_userUiStylePath));
    // The name is cut before it is checked, so the check sees exactly the name that goes into the
    // path.
    if (folder.size() > kMaxFolder)
        folder.resize(kMaxFolder);
    if (!IsSafeFolderName(folder))
        folder = kDefaultFolder;

    const std::string theme = m_programDir + "Theme/";
    m_stylePath = theme + folder + "/";
    m_commonPath = theme + "Common/";
    m_logoPath = theme + "Logo/";
    m_colorPath = m_stylePath + "color_config.ini";
    LoadColors();
}

void CPathManager::LoadColors()
{
    // Style 2 differs from the others only in the defaults for the title's top colour and the
    // frame.
    const ColorDefaults& d = m_uiStyle == 2 ? kDefaultsStyle2 : kDefaults;
    m_dwRGBWndPopoTitle[0] = ReadColor("m_dwRGBWndPopoTitle[0]", d.titleTop);
    m_dwRGBWndPopoTitle[1] = ReadColor("m_dwRGBWndPopoTitle[1]", d.titleBottom);
    m_dwRGBWndPopoTitle[2] = ReadColor("m_dwRGBWndPopoTitle[2]", d.titleText);
    m_nFlatDesign = static_cast<int>(ReadColor("m_nFlatDesign", d.flat));
    m_dwRGBDlgPopupBase = ReadColor("m_dwRGBDlgPopupBase", d.frame);
    m_dwRGBDlgPopupBaseBK = ReadColor("m_dwRGBDlgPopupBaseBK", d.body);
    m_dwRGBDlgPopupBaseCtrlBK = ReadColor("m_dwRGBDlgPopupBaseCtrlBK", d.ctrlBk);
}

COLORREF CPathManager::ReadColor(const char* key, COLORREF defaultColor) const
{
    // The default is written out as text and parsed back, so a missing key takes the same path as
    // one in the file.
    return ParseColorValue(
        platform::ProfileGetString("COLOR", key, FormatColorValue(defaultColor), m_colorPath));
}

void CPathManager::DrawTitleGradient(wxDC& dc, const wxRect& rect) const
{
    FillGradientV(dc, rect, m_dwRGBWndPopoTitle[0], m_dwRGBWndPopoTitle[1]);
}

void CPathManager::DrawPopupFrame(wxDC& dc, const wxRect& rect) const
{
    FillRectColor(dc, rect, m_dwRGBDlgPopupBase);
    wxRect inner = rect;
    inner.Deflate(1);
    // A rectangle 2 wide deflates to width 0 and shows the frame colour alone.
    if (inner.width > 0 && inner.height > 0)
        FillRectColor(dc, inner, m_dwRGBDlgPopupBaseBK);
}
