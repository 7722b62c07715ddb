/*
 * Keeps the current interface colours in members and moves them between the colour file, the
 * edition overrides and the callers. InitUIRGB fills the members once; after that ColorOf is the
 * single map from id to member, used for loading, changing, saving and lookup by id. The short ids
 * 1-20 are resolved apart from it, in GetUIColorEx. The style name functions are independent of
 * the colours: they read another ini file and fill a list control.
 */
#include "libdeskbase/settings/ui_manager.h"

#include "controls/skin/colorref.h"
#include "controls/skin/control_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_color_file.h"
#include "libdeskbase/settings/ui_color_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"

namespace {

const wchar_t* const kUIColorFileName = L"color_config.ini";
const wchar_t* const kUISizeSection = L"SIZE";
const wchar_t* const kUIVideoIntervalKey = L"m_nSizeVideoInterval";
constexpr int kUISizeDefault = 8;
constexpr int kUISizeMax = 200; // pixels between video panes; beyond is no layout
constexpr int kUIStyleBlue = 2;
// Style names are read with a buffer of 260 characters.
constexpr size_t kUIStyleNameMax = 259;
// Loops over the style list stop here whatever UI_COUNT claims.
constexpr int kUIStyleCountMax = 256;

// Edition bits that replace colours of the file.
constexpr int kUIEditionBit18 = 18;
// Consulted only when edition bit 18 is set.
constexpr int kUIEditionSubBit0 = 0;
constexpr int kUIEditionBit12 = 12;

} // namespace

// Until InitUIRGB runs, colours and interval are 0 and the file path is empty.
CUIManager::CUIManager() = default;

CUIManager::~CUIManager() = default;

CUIManager::CUIManager(const CUIManager& other) = default;

CUIManager& CUIManager::operator=(const CUIManager& other) = default;

// The order matters. The path is stored first because InitDufaultUISize reads the same file
// through m_strColorFile, and the edition colours come last because they must overwrite what the
// file gave.
void CUIManager::InitUIRGB(const std::wstring& folder)
{
    m_strColorFile = folder + kUIColorFileName;
    InitDufaultUISize();
    const bool blue = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_UI_STYLE) == kUIStyleBlue;
    // The list has no element for id 162, so m_dwListItem[3] keeps its earlier value, 0 in a new
    // object.
    for (const UIColorRead& read : ReadUIColorFile(platform::WideToUtf8(m_strColorFile), blue))
        if (COLORREF* slot = ColorOf(read.id))
            *slot = read.color;
    ApplyEditionColors();
}

void CUIManager::ApplyEditionColors()
{
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // Bit 18 is tested first and wins when both bits are set; bit 12 then has no effect, so
    // m_dwRGBRecSearch keeps the file's colour.
    if (versions->IsVersions(kUIEditionBit18)) {
        const bool sub = versions->IsSubVersions(kUIEditionSubBit0) != 0;
        m_dwRGBPlaybackSilderCtrl[0] = sub ? MakeColorRef(138, 138, 138) : MakeColorRef(79, 145, 205);
        m_dwRGBPlaybackSilderCtrl[1] = MakeColorRef(255, 255, 255);
        m_dwRGBPlaybackSilderCtrl[2] = sub ? MakeColorRef(225, 117, 42) : MakeColorRef(40, 117, 187);
    } else if (versions->IsVersions(kUIEditionBit12)) {
        m_dwRGBPlaybackSilderCtrl[0] = MakeColorRef(111, 90, 209);
        m_dwRGBPlaybackSilderCtrl[1] = MakeColorRef(89, 92, 107);
        m_dwRGBPlaybackSilderCtrl[2] = MakeColorRef(255, 250, 0);
        m_dwRGBRecSearch = MakeColorRef(240, 240, 240);
    }
}

void CUIManager::InitDufaultUISize() { m_nSizeVideoInterval = GetUISize(kUIVideoIntervalKey); }

int CUIManager::GetUISize(const std::wstring& key) const
{
    const int size = platform::ProfileGetInt(kUISizeSection, key, kUISizeDefault, platform::WideToUtf8(m_strColorFile));
    // 0 is a valid size and is kept; -1 and 201 both give 8.
    return size >= 0 && size <= kUISizeMax ? size : kUISizeDefault;
}

// Sections and keys count from 1 while langIndex counts from 0: for langIndex 0 the second style
// is read from section STYLE2, key NAME1. A count of zero or less gives an empty list.
std::vector<std::wstring> CUIManager::ReadUIStyleNames(const std::wstring& uiStyleIni, int langIndex)
{
    const std::string path = platform::WideToUtf8(uiStyleIni);
    int count = platform::ProfileGetInt(L"CONFIG", L"UI_COUNT", 1, path);
    if (count > kUIStyleCountMax)
        count = kUIStyleCountMax;
    std::vector<std::wstring> names;
    for (int n = 1; n <= count; ++n) {
        std::wstring name = platform::ProfileGetString(L"STYLE" + std::to_wstring(n),
                                                       L"NAME" + std::to_wstring(langIndex + 1), L"", path);
        if (name.size() > kUIStyleNameMax)
            name.resize(kUIStyleNameMax);
        // An empty name is still added, so that position i in the list stays style i + 1. Skipping
        // it would shift the number of each later style.
        names.push_back(std::move(name));
    }
    return names;
}

// Replaces the content of names. The path in the settings store wins; UIStyle.ini in the
// application folder is used only when that path is empty.
void CUIManager::InitUIArray(std::vector<std::wstring>& names) const
{
    names.clear();
    std::wstring file = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_PATH_UI_STYLE);
    if (file.empty())
        file = CStaticObject<CMgrConfig>::GetInstance()->GetAppPath() + L"UIStyle.ini";
    names = ReadUIStyleNames(file, CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType());
}

std::vector<std::wstring> CUIManager::GetUIStyleNames() const
{
    std::vector<std::wstring> names;
    InitUIArray(names);
    return names;
}

void CUIManager::InitUICombx(wxItemContainer* combo) const
{
    if (!combo)
        return;
    const std::vector<std::wstring> names = GetUIStyleNames();
    // The item data is the style number, not the list index: the second name carries 2, the value
    // InitUIRGB compares with kUIStyleBlue.
    for (size_t i = 0; i < names.size(); ++i)
        ComboAddItem(combo, wxString(names[i]), static_cast<uintptr_t>(i + 1));
}

// Changes memory only. The colour reaches a file through SavaUIColorToFile, and another InitUIRGB
// replaces it for ids that are loaded.
void CUIManager::SetUIColor(int id, COLORREF color)
{
    if (COLORREF* slot = ColorOf(id))
        *slot = color;
}

// Saves the members' present colours, including SetUIColor changes and edition overrides, not the
// table's defaults. Id 162 is written as well, although it is not read back. The first failed
// write ends the loop, and entries written before it stay in the file.
bool CUIManager::SavaUIColorToFile(const std::wstring& path) const
{
    const std::string file = platform::WideToUtf8(path);
    for (int id = kUIColorFirstId; id <= kUIColorLastId; ++id)
        if (const UIColorEntry* entry = FindUIColorEntry(id))
            if (!WriteUIColorEntry(entry->key, GetDefaultColor(id), file))
                return false;
    return true;
}

// Ids 1-20 are aliases for chosen members, and the subtraction turns a run of ids into an array
// index: id 11 gives slider colour 11 - 9 = 2, id 16 gives m_dwListHead[3]. Id 20 continues that
// array at [4], after the list items.
COLORREF CUIManager::GetUIColorEx(int id) const
{
    switch (id) {
    case 1: return m_dwRGBTreeCtrlBK;
    case 2: return m_dwRGBDlgPaneEvent;
    case 3:
    case 8: return m_dwRGBRecSearch;
    case 4: return m_dwRGBPaneTrackBackSpeed;
    case 5: return m_dwRGBPaneTrackBackPos;
    case 6: return m_dwRGBPaneTrackBackProgress[0];
    case 7: return m_dwRGBPaneTrackBackProgress[1];
    case 9:
    case 10:
    case 11: return m_dwRGBPlaybackSilderCtrl[id - 9];
    case 12: return m_dwRGBTopTagText;
    case 13:
    case 14:
    case 15:
    case 16: return m_dwListHead[id - 13];
    case 17:
    case 18:
    case 19: return m_dwListItem[id - 17];
    case 20: return m_dwListHead[4];
    default: return GetDefaultColor(id);
    }
}

// Returns the member's current colour, despite the name. An unknown id gives 0, which is also
// black, so callers can't tell the two apart.
COLORREF CUIManager::GetDefaultColor(int id) const
{
    const COLORREF* slot = ColorOf(id);
    return slot ? *slot : 0;
}

COLORREF CUIManager::GetPPViewWndRGB(int first, int second) const
{
    // Both flags must be tested before either one alone, or this case would be taken by a
    // single-flag branch. Any non-zero value counts as set.
    if (first && second)
        return m_dwRGBPVViewWnd[2];
    if (second)
        return m_dwRGBPVViewWnd[3];
    if (first)
        return m_dwRGBPVViewWnd[0];
    return m_dwRGBPVViewWnd[1];
}

// The cast selects the non-const overload, so the map exists once and there is no recursion. That
// overload only takes addresses and writes nothing, and the result is const again for the caller.
const COLORREF* CUIManager::ColorOf(int id) const { return const_cast<CUIManager*>(this)->ColorOf(id); }

COLORREF* CUIManager::ColorOf(int id)
{
    if (id < kUIColorFirstId || id > kUIColorLastId)
        return nullptr;
    // Slots must follow id order, which is not the order of the members in the class:
    // m_dwRGBTreeCtrlText is declared second but has id 163. If kUIColorCount grows without a new
    // slot here, this still compiles and the last slot is null. The array is rebuilt for each call
    // because it points into this object, so copies of the manager hold no pointers to each other.
    COLORREF* const slots[kUIColorCount] = {
        &m_dwRGBTreeCtrlBK,                      // 100
        &m_dwRGBOVXDlg,                          // 101
        &m_dwRGBDlgTopTag[0], &m_dwRGBDlgTopTag[1], &m_dwRGBDlgTopTag[2], &m_dwRGBDlgTopTag[3], // 102-105
        &m_dwRGBDlgPaneNav,                      // 106
        &m_dwRGBDlgPaneDev[0], &m_dwRGBDlgPaneDev[1], // 107-108
        &m_dwRGBPaneChannelGroup,                // 109
        &m_dwRGBDlgPaneMyMapInfo[0], &m_dwRGBDlgPaneMyMapInfo[1], &m_dwRGBDlgPaneMyMapInfo[2], // 110-112
        &m_dwRGBDlgPaneCam[0], &m_dwRGBDlgPaneCam[1], // 113-114
        &m_dwRGBDlgBottom[0], &m_dwRGBDlgBottom[1], &m_dwRGBDlgBottom[2], // 115-117
        &m_dwRGBDlgPaneEvent,                    // 118
        &m_dwRGBDlgPaneView[0], &m_dwRGBDlgPaneView[1], &m_dwRGBDlgPaneView[2], &m_dwRGBDlgPaneView[3], // 119-122
        &m_dwRGBPVFramWnd,                       // 123
        &m_dwRGBPVTitleWnd[0], &m_dwRGBPVTitleWnd[1], &m_dwRGBPVTitleWnd[2], &m_dwRGBPVTitleWnd[3], // 124-127
        &m_dwRGBPVViewWnd[0], &m_dwRGBPVViewWnd[1], &m_dwRGBPVViewWnd[2], &m_dwRGBPVViewWnd[3], // 128-131
        &m_dwRGBPaneTrackBackControl[0], &m_dwRGBPaneTrackBackControl[1], // 132-133
        &m_dwRGBPaneTrackBackControlTitle[0], &m_dwRGBPaneTrackBackControlTitle[1], // 134-135
        &m_dwRGBPaneTrackBackControlBottom[0], &m_dwRGBPaneTrackBackControlBottom[1], // 136-137
        &m_dwRGBPaneTrackBackRadio,              // 138
        &m_dwRGBPaneTrackBackSpeed,              // 139
        &m_dwRGBPaneTrackBackPos,                // 140
        &m_dwRGBPaneTrackBackProgress[0], &m_dwRGBPaneTrackBackProgress[1], // 141-142
        &m_dwRGBResSearch[0], &m_dwRGBResSearch[1], &m_dwRGBResSearch[2], &m_dwRGBResSearch[3], // 143-146
        &m_dwRGBRecSearch,                       // 147
        &m_dwRGBRecInfoBK,                       // 148
        &m_dwRGBPlaybackBK,                      // 149
        &m_dwRGBPlaybackSilderCtrl[0], &m_dwRGBPlaybackSilderCtrl[1], &m_dwRGBPlaybackSilderCtrl[2], // 150-152
        &m_dwRGBTopTagText,                      // 153
        &m_dwListHead[0], &m_dwListHead[1], &m_dwListHead[2], &m_dwListHead[3], &m_dwListHead[4], // 154-158
        &m_dwListItem[0], &m_dwListItem[1], &m_dwListItem[2], &m_dwListItem[3], // 159-162
        &m_dwRGBTreeCtrlText,                    // 163
        &m_dwRGBNormalText,                      // 164
        &m_dwRGBOverText,                        // 165
    };
    // Id 147 gives slot 47, m_dwRGBRecSearch.
    return slots[id - kUIColorFirstId];
}
