#pragma once
// The theme folders and the popup colours, read once at start.
//
// Folders end in '/': <program folder>Theme/<FOLDER>/ (the style folder),
// Theme/Common/ and Theme/Logo/. The style number comes from UIStyle.ini, the
// user's copy in the application-data folder when it exists, else the program
// folder's ([CONFIG] UI_STYLE, default 0); the folder name from
// [STYLE<n>] FOLDER (default "Default"); the colours from color_config.ini in
// the style folder, section [COLOR].
#include "controls/skin/colorref.h"
#include "controls/skin/static_object.h"

#include <memory>
#include <string>

#include <wx/string.h>

class wxDC;
class wxRect;

class CPathManager : public CStaticObject<CPathManager> {
public:
    // Reads the files beside the running executable.
    CPathManager();
    // Reads the files under another program folder (ending in '/'), with the
    // user's copy of UIStyle.ini in userConfigDir (ending in '/'; empty: none);
    // for tests.
    explicit CPathManager(const std::string& programDir, const std::string& userConfigDir = {});
    // A theme whose style folder (ending in '/') is given outright, with the
    // colours of its color_config.ini; for tests and tools.
    static std::shared_ptr<CPathManager> ForStyleFolder(const std::string& styleFolder);
    virtual ~CPathManager();

    std::string GetStylePath() const { return m_stylePath; }
    std::string GetCommonPath() const { return m_commonPath; }
    std::string GetLogoPath() const { return m_logoPath; }
    std::string GetProgramDir() const { return m_programDir; }

    // [CONFIG] UI_STYLE of UIStyle.ini, read fresh on each call.
    int ReadUiStyle() const;
    // The number read at start.
    int GetUiStyle() const { return m_uiStyle; }

    int GetFlatDesign() const { return m_nFlatDesign; }
    COLORREF GetTitleTextColor() const { return m_dwRGBWndPopoTitle[2]; }
    COLORREF GetCtrlBkColor() const { return m_dwRGBDlgPopupBaseCtrlBK; }
    COLORREF GetTitleTopColor() const { return m_dwRGBWndPopoTitle[0]; }
    COLORREF GetTitleBottomColor() const { return m_dwRGBWndPopoTitle[1]; }
    COLORREF GetPopupFrameColor() const { return m_dwRGBDlgPopupBase; }
    COLORREF GetPopupBkColor() const { return m_dwRGBDlgPopupBaseBK; }

    // Vertical gradient from title colour 0 (top) to title colour 1 (bottom).
    void DrawTitleGradient(wxDC& dc, const wxRect& rect) const;
    // The rectangle in the frame colour, the inside (inset 1) in the body colour.
    void DrawPopupFrame(wxDC& dc, const wxRect& rect) const;

    // One colour of color_config.ini [COLOR] by the colour file rule.
    COLORREF ReadColor(const char* key, COLORREF defaultColor) const;

    // The colours, public as the popups read them.
    COLORREF m_dwRGBWndPopoTitle[3] = {};
    int m_nFlatDesign = 1;
    COLORREF m_dwRGBDlgPopupBase = 0;
    COLORREF m_dwRGBDlgPopupBaseBK = 0;
    COLORREF m_dwRGBDlgPopupBaseCtrlBK = 0;

private:
    struct StyleFolderTag {};
    CPathManager(StyleFolderTag, const std::string& styleFolder);
    void Load();
    void LoadColors();

    std::string m_programDir;
    std::string m_userConfigDir;
    std::string m_uiStylePath;     // the program's UIStyle.ini
    std::string m_userUiStylePath; // the user's copy, read in its place
    std::string m_stylePath;
    std::string m_commonPath;
    std::string m_logoPath;
    std::string m_colorPath;
    int m_uiStyle = 0;
};

// Which theme the windows draw with, and the paths of its pictures:
// controls/skin/theme_source.h.
