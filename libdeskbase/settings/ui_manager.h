#pragma once
// The client's colour scheme and the backgrounds painted with it.
//
// InitUIRGB reads the 66 colours of color_config.ini in the theme folder
// (section "COLOR", "red,green,blue"; ui_color_file.h) with the defaults of
// the scheme that setting 37 chooses (2 blue, else grey), then lets some
// editions replace the playback slider colours. Windows ask for a colour by
// its getter or by id (GetUIColorEx), or let the manager paint a background
// with the window's device context. The customisation tool changes colours
// by id (SetUIColor) and saves them (SavaUIColorToFile).
//
// One instance per process (CStaticObject<CUIManager>), set up once at start
// after the settings store; colours are then only read, no lock.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_painter.h"
#include "platform/win_types.h"

#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxDC;
class wxItemContainer;
class wxWindow;

class DESKBASE_API CUIManager {
public:
    CUIManager();
    virtual ~CUIManager();
    CUIManager(const CUIManager& other);
    CUIManager& operator=(const CUIManager& other);

    // Set-up and files.
    // folder ends with a separator; the colour file is folder + "color_config.ini".
    void InitUIRGB(const std::wstring& folder);
    void InitDufaultUISize();
    // "SIZE"/key of the colour file, default 8; values outside 0-200 give 8.
    int GetUISize(const std::wstring& key) const;
    int GetVideoInterval() const { return m_nSizeVideoInterval; }
    std::wstring GetColorFilePath() const { return m_strColorFile; }
    // Appends the style names of UIStyle.ini, entry i with item data i + 1.
    void InitUICombx(wxItemContainer* combo) const;
    // The style names InitUICombx shows, in file order.
    std::vector<std::wstring> GetUIStyleNames() const;
    // The names of a given UIStyle.ini for language index langIndex (from 0).
    static std::vector<std::wstring> ReadUIStyleNames(const std::wstring& uiStyleIni, int langIndex);
    // Sets the colour of an id 100-165 in memory; other ids do nothing.
    void SetUIColor(int id, COLORREF color);
    // Writes all 66 colours into the file; false when one was not written.
    bool SavaUIColorToFile(const std::wstring& path) const;

    // Colours by id: 1-20 the list and playback colours (see the getters),
    // 100-165 the colour of that id; 0 for any other id.
    COLORREF GetUIColorEx(int id) const;
    COLORREF GetTreeCtrlBK() const { return m_dwRGBTreeCtrlBK; }
    COLORREF GetDlgPaneEventBKRGB() const { return m_dwRGBDlgPaneEvent; }
    // The video page's ground, behind its cells.
    COLORREF GetDlgPaneViewRGB() const { return m_dwRGBDlgPaneView[0]; }
    COLORREF GetDlgRecSearchRGB() const { return m_dwRGBRecSearch; }
    // The record-search colour, not m_dwRGBPaneTrackBackRadio (id 138 only).
    COLORREF GetPaneTrackBackRadioRGB() const { return m_dwRGBRecSearch; }
    COLORREF GetPaneTrackBackSpeedRGB() const { return m_dwRGBPaneTrackBackSpeed; }
    COLORREF GetPaneTrackBackPosRGB() const { return m_dwRGBPaneTrackBackPos; }
    COLORREF GetPaneTrackProgressRGB() const { return m_dwRGBPaneTrackBackProgress[0]; }
    COLORREF GetPaneTrackProgressBKRGB() const { return m_dwRGBPaneTrackBackProgress[1]; }
    COLORREF GetPlaybackSliderCtrlBKColor() const { return m_dwRGBPlaybackSilderCtrl[0]; }
    COLORREF GetPlaybackSliderCtrlThumbColor() const { return m_dwRGBPlaybackSilderCtrl[1]; }
    COLORREF GetPlaybackSliderCtrlChColor() const { return m_dwRGBPlaybackSilderCtrl[2]; }
    COLORREF GetTopTagLogoTextColor() const { return m_dwRGBTopTagText; }
    COLORREF GetListHeadColorStart() const { return m_dwListHead[0]; }
    COLORREF GetListHeadColorEnd() const { return m_dwListHead[1]; }
    COLORREF GetListHeadColorStartfFocus() const { return m_dwListHead[2]; }
    COLORREF GetListHeadColorEndFocus() const { return m_dwListHead[3]; }
    COLORREF GetHeadCtrlTextColor() const { return m_dwListHead[4]; }
    COLORREF GetListItemBKColorOdd() const { return m_dwListItem[0]; }
    COLORREF GetListItemBKColorEven() const { return m_dwListItem[1]; }
    COLORREF GetListItemBKColorFocus() const { return m_dwListItem[2]; }
    // Both flags: [2]; only the second: [3]; only the first: [0]; neither: [1].
    COLORREF GetPPViewWndRGB(int first, int second) const;

    // Painting with the window's device context: window forms paint its
    // client rectangle (nothing for a null window); rectangle forms the
    // rectangle given. The painter forms say what is painted.
    void DrawDlgOVX(wxDC& dc, const wxRect& rect) const;
    void DrawDlgTopTag(wxDC& dc, const wxWindow* window) const;
    void DrawDlgPaneNav(wxDC& dc, const wxWindow* window) const;
    void DrawDlgPaneDev(wxDC& dc, const wxWindow* window) const;
    void DrawPaneChannelGroup(wxDC& dc, const wxWindow* window) const;
    void DrawDlgPaneMyMapInfo(wxDC& dc, const wxRect& rect) const;
    void DrawDlgPaneCam(wxDC& dc, const wxRect& rect) const;
    void DrawDlgBottom(wxDC& dc, const wxRect& rect) const;
    void DrawDlgPaneEvent(wxDC& dc, const wxWindow* window) const;
    void DrawDlgPaneView(wxDC& dc, const wxRect& rect, int noTitle, const std::wstring& title) const;
    void DrawPVFramWnd(wxDC& dc, const wxWindow* window) const;
    void DrawPVTitleWnd(wxDC& dc, const wxWindow* window, int first, int second) const;
    void DrawPVViewWnd(wxDC& dc, const wxWindow* window, int first, int second) const;
    void DrawPaneTrackBackControl(wxDC& dc, const wxRect& rect) const;
    void DrawPaneTrackBackControlTitle(wxDC& dc, const wxRect& rect, int flag) const;
    void DrawDlgRecSearch(wxDC& dc, const wxWindow* window) const;
    void DrawDlgResSearch(wxDC& dc, const wxRect& rect) const;
    void DrawDlgRecPlaybackControlBK(wxDC& dc, const wxWindow* window) const;
    void DrawDlgRecSearchInfoBK(wxDC& dc, const wxWindow* window) const;
    void DrawWndRecordInfoBK(wxDC& dc, const wxWindow* window) const;

    // The same on a painter; window forms take the client rectangle.
    void DrawDlgOVX(CUIPainter& p, const wxRect& rect) const;
    void DrawDlgTopTag(CUIPainter& p, const wxRect& client) const;
    void DrawDlgPaneNav(CUIPainter& p, const wxRect& client) const;
    void DrawDlgPaneDev(CUIPainter& p, const wxRect& client) const;
    void DrawPaneChannelGroup(CUIPainter& p, const wxRect& client) const;
    void DrawDlgPaneMyMapInfo(CUIPainter& p, const wxRect& rect) const;
    void DrawDlgPaneCam(CUIPainter& p, const wxRect& rect) const;
    void DrawDlgBottom(CUIPainter& p, const wxRect& rect) const;
    void DrawDlgPaneEvent(CUIPainter& p, const wxRect& client) const;
    void DrawDlgPaneView(CUIPainter& p, const wxRect& rect, int noTitle, const std::wstring& title) const;
    void DrawPVFramWnd(CUIPainter& p, const wxRect& client) const;
    void DrawPVTitleWnd(CUIPainter& p, const wxRect& client, int first, int second) const;
    void DrawPVViewWnd(CUIPainter& p, const wxRect& client, int first, int second) const;
    void DrawPaneTrackBackControl(CUIPainter& p, const wxRect& rect) const;
    void DrawPaneTrackBackControlTitle(CUIPainter& p, const wxRect& rect, int flag) const;
    void DrawDlgRecSearch(CUIPainter& p, const wxRect& client) const;
    void DrawDlgResSearch(CUIPainter& p, const wxRect& rect) const;
    void DrawDlgRecPlaybackControlBK(CUIPainter& p, const wxRect& client) const;
    void DrawDlgRecSearchInfoBK(CUIPainter& p, const wxRect& client) const;
    void DrawWndRecordInfoBK(CUIPainter& p, const wxRect& client) const;

private:
    // The member of an id 100-165, null for other ids.
    COLORREF* ColorOf(int id);
    const COLORREF* ColorOf(int id) const;
    COLORREF GetDefaultColor(int id) const;
    void InitUIArray(std::vector<std::wstring>& names) const;
    void ApplyEditionColors();

    // Members in this order (ids in brackets).
    COLORREF m_dwRGBTreeCtrlBK = 0;                   // 100
    COLORREF m_dwRGBTreeCtrlText = 0;                 // 163
    COLORREF m_dwRGBOVXDlg = 0;                       // 101
    COLORREF m_dwRGBDlgTopTag[4] = {};                // 102-105
    COLORREF m_dwRGBNormalText = 0;                   // 164
    COLORREF m_dwRGBOverText = 0;                     // 165
    COLORREF m_dwRGBDlgPaneNav = 0;                   // 106
    COLORREF m_dwRGBDlgPaneDev[2] = {};               // 107-108
    COLORREF m_dwRGBPaneChannelGroup = 0;             // 109
    COLORREF m_dwRGBDlgPaneMyMapInfo[3] = {};         // 110-112
    COLORREF m_dwRGBDlgPaneCam[2] = {};               // 113-114
    COLORREF m_dwRGBDlgBottom[3] = {};                // 115-117
    COLORREF m_dwRGBDlgPaneEvent = 0;                 // 118
    COLORREF m_dwRGBDlgPaneView[4] = {};              // 119-122
    COLORREF m_dwRGBPVFramWnd = 0;                    // 123
    COLORREF m_dwRGBPVTitleWnd[4] = {};               // 124-127
    COLORREF m_dwRGBPVViewWnd[4] = {};                // 128-131
    COLORREF m_dwRGBPaneTrackBackControl[2] = {};     // 132-133
    COLORREF m_dwRGBPaneTrackBackControlTitle[2] = {}; // 134-135
    COLORREF m_dwRGBPaneTrackBackControlBottom[2] = {}; // 136-137
    COLORREF m_dwRGBPaneTrackBackRadio = 0;           // 138
    COLORREF m_dwRGBPaneTrackBackSpeed = 0;           // 139
    COLORREF m_dwRGBPaneTrackBackPos = 0;             // 140
    COLORREF m_dwRGBPaneTrackBackProgress[2] = {};    // 141-142
    COLORREF m_dwRGBResSearch[4] = {};                // 143-146
    COLORREF m_dwRGBRecSearch = 0;                    // 147
    COLORREF m_dwRGBRecInfoBK = 0;                    // 148
    COLORREF m_dwRGBPlaybackBK = 0;                   // 149
    COLORREF m_dwRGBPlaybackSilderCtrl[3] = {};       // 150-152
    COLORREF m_dwRGBTopTagText = 0;                   // 153
    std::wstring m_strColorFile;
    COLORREF m_dwListHead[5] = {};                    // 154-158
    COLORREF m_dwListItem[4] = {};                    // 159-162
    int32_t m_nSizeVideoInterval = 0;
};

DESKBASE_STATIC_OBJECT(CUIManager);
