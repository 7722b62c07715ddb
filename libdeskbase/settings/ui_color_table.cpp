/*
 * Holds the built-in colours in one constant array and finds a row by arithmetic on its id instead
 * of a search. Row i belongs to id kUIColorFirstId + i, and the two static_asserts after the array
 * stop the build when that rule is broken. ReadUIColors walks the ids, takes the key and one of
 * the two scheme defaults from the row, and checks loaded before it looks up any text. The rows
 * never change at run time, so lookups share no mutable state. A new id needs a row here and also
 * a slot in CUIManager::ColorOf.
 */
#include "libdeskbase/settings/ui_color_table.h"

#include "controls/skin/colorref.h"

namespace {

// By id, one row per id from 100 to 165. Where the blue scheme has no colour
// of its own, its column repeats the default scheme's.
constexpr UIColorEntry kUIColorRows[] = {
    {100, "m_dwRGBTreeCtrlBK", MakeColorRef(242, 245, 249), MakeColorRef(198, 225, 252), true},
    {101, "m_dwRGBOVXDlg", MakeColorRef(127, 127, 127), MakeColorRef(15, 76, 139), true},
    {102, "m_dwRGBDlgTopTag[0]", MakeColorRef(230, 230, 230), MakeColorRef(133, 181, 227), true},
    {103, "m_dwRGBDlgTopTag[1]", MakeColorRef(177, 177, 177), MakeColorRef(133, 181, 227), true},
    {104, "m_dwRGBDlgTopTag[2]", MakeColorRef(112, 112, 112), MakeColorRef(15, 76, 139), true},
    {105, "m_dwRGBDlgTopTag[3]", MakeColorRef(206, 206, 206), MakeColorRef(109, 169, 226), true},
    {106, "m_dwRGBDlgPaneNav", MakeColorRef(222, 227, 233), MakeColorRef(133, 181, 227), true},
    {107, "m_dwRGBDlgPaneDev[0]", MakeColorRef(180, 180, 180), MakeColorRef(180, 180, 180), true},
    {108, "m_dwRGBDlgPaneDev[1]", MakeColorRef(222, 227, 233), MakeColorRef(133, 181, 227), true},
    {109, "m_dwRGBPaneChannelGroup", MakeColorRef(222, 227, 233), MakeColorRef(133, 181, 227), true},
    {110, "m_dwRGBDlgPaneMyMapInfo[0]", MakeColorRef(222, 227, 233), MakeColorRef(133, 181, 227), true},
    {111, "m_dwRGBDlgPaneMyMapInfo[1]", MakeColorRef(255, 255, 255), MakeColorRef(133, 181, 227), true},
    {112, "m_dwRGBDlgPaneMyMapInfo[2]", MakeColorRef(186, 186, 186), MakeColorRef(133, 181, 227), true},
    {113, "m_dwRGBDlgPaneCam[0]", MakeColorRef(222, 227, 233), MakeColorRef(133, 181, 227), true},
    {114, "m_dwRGBDlgPaneCam[1]", MakeColorRef(168, 168, 168), MakeColorRef(168, 168, 168), true},
    {115, "m_dwRGBDlgBottom[0]", MakeColorRef(227, 227, 227), MakeColorRef(111, 177, 235), true},
    {116, "m_dwRGBDlgBottom[1]", MakeColorRef(177, 177, 177), MakeColorRef(111, 177, 235), true},
    {117, "m_dwRGBDlgBottom[2]", MakeColorRef(160, 156, 156), MakeColorRef(15, 76, 139), true},
    {118, "m_dwRGBDlgPaneEvent", MakeColorRef(242, 245, 249), MakeColorRef(212, 242, 241), true},
    {119, "m_dwRGBDlgPaneView[0]", MakeColorRef(242, 242, 242), MakeColorRef(109, 169, 226), true},
    {120, "m_dwRGBDlgPaneView[1]", MakeColorRef(220, 220, 220), MakeColorRef(218, 230, 246), true},
    {121, "m_dwRGBDlgPaneView[2]", MakeColorRef(254, 254, 254), MakeColorRef(206, 222, 237), true},
    {122, "m_dwRGBDlgPaneView[3]", MakeColorRef(166, 166, 166), MakeColorRef(166, 166, 166), true},
    {123, "m_dwRGBPVFramWnd", MakeColorRef(194, 194, 194), MakeColorRef(194, 194, 194), true},
    {124, "m_dwRGBPVTitleWnd[0]", MakeColorRef(228, 228, 228), MakeColorRef(254, 255, 252), true},
    {125, "m_dwRGBPVTitleWnd[1]", MakeColorRef(244, 244, 244), MakeColorRef(198, 225, 252), true},
    {126, "m_dwRGBPVTitleWnd[2]", MakeColorRef(200, 0, 0), MakeColorRef(200, 0, 0), true},
    {127, "m_dwRGBPVTitleWnd[3]", MakeColorRef(255, 0, 0), MakeColorRef(255, 0, 0), true},
    {128, "m_dwRGBPVViewWnd[0]", MakeColorRef(228, 228, 228), MakeColorRef(254, 255, 252), true},
    {129, "m_dwRGBPVViewWnd[1]", MakeColorRef(244, 244, 244), MakeColorRef(198, 225, 252), true},
    {130, "m_dwRGBPVViewWnd[2]", MakeColorRef(200, 0, 0), MakeColorRef(200, 0, 0), true},
    {131, "m_dwRGBPVViewWnd[3]", MakeColorRef(255, 0, 0), MakeColorRef(255, 0, 0), true},
    {132, "m_dwRGBPaneTrackBackControl[0]", MakeColorRef(235, 234, 234), MakeColorRef(133, 181, 227), true},
    {133, "m_dwRGBPaneTrackBackControl[1]", MakeColorRef(182, 182, 182), MakeColorRef(102, 165, 225), true},
    {134, "m_dwRGBPaneTrackBackControlTitle[0]", MakeColorRef(234, 232, 233), MakeColorRef(133, 181, 227), true},
    {135, "m_dwRGBPaneTrackBackControlTitle[1]", MakeColorRef(232, 230, 231), MakeColorRef(102, 165, 225), true},
    {136, "m_dwRGBPaneTrackBackControlBottom[0]", MakeColorRef(183, 183, 183), MakeColorRef(133, 181, 227), true},
    {137, "m_dwRGBPaneTrackBackControlBottom[1]", MakeColorRef(182, 182, 182), MakeColorRef(102, 165, 225), true},
    {138, "m_dwRGBPaneTrackBackRadio", MakeColorRef(205, 205, 205), MakeColorRef(112, 170, 225), true},
    {139, "m_dwRGBPaneTrackBackSpeed", MakeColorRef(201, 201, 201), MakeColorRef(112, 170, 225), true},
    {140, "m_dwRGBPaneTrackBackPos", MakeColorRef(197, 197, 197), MakeColorRef(112, 170, 225), true},
    {141, "m_dwRGBPaneTrackBackProgress[0]", MakeColorRef(128, 128, 255), MakeColorRef(128, 128, 255), true},
    {142, "m_dwRGBPaneTrackBackProgress[1]", MakeColorRef(235, 235, 235), MakeColorRef(235, 235, 235), true},
    {143, "m_dwRGBResSearch[0]", MakeColorRef(242, 242, 242), MakeColorRef(109, 169, 226), true},
    {144, "m_dwRGBResSearch[1]", MakeColorRef(220, 220, 220), MakeColorRef(218, 230, 246), true},
    {145, "m_dwRGBResSearch[2]", MakeColorRef(254, 254, 254), MakeColorRef(206, 222, 237), true},
    {146, "m_dwRGBResSearch[3]", MakeColorRef(166, 166, 166), MakeColorRef(166, 166, 166), true},
    {147, "m_dwRGBRecSearch", MakeColorRef(222, 227, 233), MakeColorRef(222, 227, 233), true},
    {148, "m_dwRGBRecInfoBK", MakeColorRef(255, 255, 255), MakeColorRef(255, 255, 255), true},
    {149, "m_dwRGBPlaybackBK", MakeColorRef(230, 230, 229), MakeColorRef(230, 230, 229), true},
    {150, "m_dwRGBPlaybackSilderCtrl[0]", MakeColorRef(230, 230, 229), MakeColorRef(230, 230, 229), true},
    {151, "m_dwRGBPlaybackSilderCtrl[1]", MakeColorRef(48, 48, 49), MakeColorRef(48, 48, 49), true},
    {152, "m_dwRGBPlaybackSilderCtrl[2]", MakeColorRef(24, 116, 205), MakeColorRef(24, 116, 205), true},
    {153, "m_dwRGBTopTagText", MakeColorRef(22, 111, 167), MakeColorRef(22, 111, 167), true},
    {154, "m_dwListHead[0]", MakeColorRef(255, 255, 255), MakeColorRef(171, 173, 178), true},
    {155, "m_dwListHead[1]", MakeColorRef(255, 255, 255), MakeColorRef(230, 233, 239), true},
    {156, "m_dwListHead[2]", MakeColorRef(171, 173, 178), MakeColorRef(171, 173, 178), true},
    {157, "m_dwListHead[3]", MakeColorRef(230, 233, 239), MakeColorRef(230, 233, 239), true},
    {158, "m_dwListHead[4]", MakeColorRef(0, 0, 0), MakeColorRef(0, 0, 0), true},
    {159, "m_dwListItem[0]", MakeColorRef(255, 255, 255), MakeColorRef(255, 255, 255), true},
    {160, "m_dwListItem[1]", MakeColorRef(242, 245, 249), MakeColorRef(242, 245, 249), true},
    {161, "m_dwListItem[2]", MakeColorRef(222, 242, 255), MakeColorRef(222, 242, 255), true},
    {162, "m_dwListItem[3]", 0, 0, false},
    {163, "m_dwRGBTreeCtrlText", MakeColorRef(0, 0, 0), MakeColorRef(0, 0, 0), true},
    {164, "m_dwRGBNormalText", MakeColorRef(70, 70, 70), MakeColorRef(70, 70, 70), true},
    {165, "m_dwRGBOverText", MakeColorRef(22, 111, 167), MakeColorRef(22, 111, 167), true},
};
// Ties the row count to the id range: 165 - 100 + 1 = 66. Without it, a missing row would let
// FindUIColorEntry accept the last id and index past the array. When an id is added at the end,
// kUIColorLastId and the array must change together.
static_assert(sizeof kUIColorRows / sizeof kUIColorRows[0] == kUIColorCount);

// Compares each row's id with the id its position stands for. This catches what the count check
// can't: two swapped rows, or one id entered twice in place of another, still make 66 rows. It is
// constexpr so that the static_assert below can run it at build time.
constexpr bool UIColorRowsInIdOrder()
{
    // Row 0 must hold 100, row 62 must hold 162 and row 65 must hold 165. Id 162 therefore needs
    // its row although it is not loaded: dropping it would shift 163 to 165 down by one.
    for (int i = 0; i < kUIColorCount; ++i)
        if (kUIColorRows[i].id != kUIColorFirstId + i)
            return false;
    return true;
}
// When this fails, put the rows back in id order, since FindUIColorEntry relies on the position
// and doesn't compare the id it returns. With rows 106 and 107 swapped, a request for 106 would
// yield the key and colours of 107.
static_assert(UIColorRowsInIdOrder());

} // namespace

// Returns a pointer into the constant array, so it stays valid for the life of the program and the
// caller must not free it. A non-null result doesn't mean the colour is read from the file: id 162
// has a row too, with loaded false and both colours 0.
const UIColorEntry* FindUIColorEntry(int id)
{
    // The range test must come before the subtraction below: id 99 would give index -1 and id 166
    // index 66, one past the last row.
    if (id < kUIColorFirstId || id > kUIColorLastId)
        return nullptr;
    // Id 118 gives index 18, the row with key m_dwRGBDlgPaneEvent.
    return &kUIColorRows[id - kUIColorFirstId];
}
