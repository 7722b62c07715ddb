/*
 * Holds the expected colours of ids 100 to 165 for both schemes and the fixture that colour tests
 * build on. DefaultOf turns a table row into the colour a test expects, resolving the two marker
 * values that stand in for real colours. UIColorTest gives each test its own folder, into which
 * WriteColorFile puts the colour file before the code under test is pointed at Folder(). The
 * edition sub mask belongs to a shared CVersionsMgr instance, so it is read in SetUp and written
 * back in TearDown.
 */
#pragma once
// Shared set-up of the interface colour tests: the 66 colours with the
// defaults of both schemes as the colour scheme's description gives them, a
// private theme folder, and the settings and edition bits put back.
#include "controls/skin/colorref.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libdeskbase/tests/model_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace ui_color_test {

// Components are plain ints so that negative values can mark special rows. Ref() is meant for real
// colours only, with components from 0 to 255; test for the markers before calling it.
struct Rgb {
    int r = -1, g = -1, b = -1;
    COLORREF Ref() const { return MakeColorRef(r, g, b); }
};
// The two markers differ from each other and from the -1 of an unset Rgb. DefaultOf tells them
// apart by r alone, so a further marker needs an r of its own.
inline constexpr Rgb kNotRead{-2, -2, -2};
inline constexpr Rgb kSameAsDefault{-3, -3, -3};

// One expected colour per id. RowOf returns the first match, so an id entered twice would hide its
// second row.
struct ColorRow {
    int id;
    const char* key;
    Rgb grey;
    Rgb blue; // kSameAsDefault: the default scheme's colour
};

// id, key, default scheme, blue scheme.
inline const ColorRow kColorRows[] = {
    {100, "m_dwRGBTreeCtrlBK", {242, 245, 249}, {198, 225, 252}},
    {101, "m_dwRGBOVXDlg", {127, 127, 127}, {15, 76, 139}},
    {102, "m_dwRGBDlgTopTag[0]", {230, 230, 230}, {133, 181, 227}},
    {103, "m_dwRGBDlgTopTag[1]", {177, 177, 177}, {133, 181, 227}},
    {104, "m_dwRGBDlgTopTag[2]", {112, 112, 112}, {15, 76, 139}},
    {105, "m_dwRGBDlgTopTag[3]", {206, 206, 206}, {109, 169, 226}},
    {106, "m_dwRGBDlgPaneNav", {222, 227, 233}, {133, 181, 227}},
    {107, "m_dwRGBDlgPaneDev[0]", {180, 180, 180}, {180, 180, 180}},
    {108, "m_dwRGBDlgPaneDev[1]", {222, 227, 233}, {133, 181, 227}},
    {109, "m_dwRGBPaneChannelGroup", {222, 227, 233}, {133, 181, 227}},
    {110, "m_dwRGBDlgPaneMyMapInfo[0]", {222, 227, 233}, {133, 181, 227}},
    {111, "m_dwRGBDlgPaneMyMapInfo[1]", {255, 255, 255}, {133, 181, 227}},
    {112, "m_dwRGBDlgPaneMyMapInfo[2]", {186, 186, 186}, {133, 181, 227}},
    {113, "m_dwRGBDlgPaneCam[0]", {222, 227, 233}, {133, 181, 227}},
    {114, "m_dwRGBDlgPaneCam[1]", {168, 168, 168}, {168, 168, 168}},
    {115, "m_dwRGBDlgBottom[0]", {227, 227, 227}, {111, 177, 235}},
    {116, "m_dwRGBDlgBottom[1]", {177, 177, 177}, {111, 177, 235}},
    {117, "m_dwRGBDlgBottom[2]", {160, 156, 156}, {15, 76, 139}},
    {118, "m_dwRGBDlgPaneEvent", {242, 245, 249}, {212, 242, 241}},
    {119, "m_dwRGBDlgPaneView[0]", {242, 242, 242}, {109, 169, 226}},
    {120, "m_dwRGBDlgPaneView[1]", {220, 220, 220}, {218, 230, 246}},
    {121, "m_dwRGBDlgPaneView[2]", {254, 254, 254}, {206, 222, 237}},
    {122, "m_dwRGBDlgPaneView[3]", {166, 166, 166}, {166, 166, 166}},
    {123, "m_dwRGBPVFramWnd", {194, 194, 194}, {194, 194, 194}},
    {124, "m_dwRGBPVTitleWnd[0]", {228, 228, 228}, {254, 255, 252}},
    {125, "m_dwRGBPVTitleWnd[1]", {244, 244, 244}, {198, 225, 252}},
    {126, "m_dwRGBPVTitleWnd[2]", {200, 0, 0}, {200, 0, 0}},
    {127, "m_dwRGBPVTitleWnd[3]", {255, 0, 0}, {255, 0, 0}},
    {128, "m_dwRGBPVViewWnd[0]", {228, 228, 228}, {254, 255, 252}},
    {129, "m_dwRGBPVViewWnd[1]", {244, 244, 244}, {198, 225, 252}},
    {130, "m_dwRGBPVViewWnd[2]", {200, 0, 0}, {200, 0, 0}},
    {131, "m_dwRGBPVViewWnd[3]", {255, 0, 0}, {255, 0, 0}},
    {132, "m_dwRGBPaneTrackBackControl[0]", {235, 234, 234}, {133, 181, 227}},
    {133, "m_dwRGBPaneTrackBackControl[1]", {182, 182, 182}, {102, 165, 225}},
    {134, "m_dwRGBPaneTrackBackControlTitle[0]", {234, 232, 233}, {133, 181, 227}},
    {135, "m_dwRGBPaneTrackBackControlTitle[1]", {232, 230, 231}, {102, 165, 225}},
    {136, "m_dwRGBPaneTrackBackControlBottom[0]", {183, 183, 183}, {133, 181, 227}},
    {137, "m_dwRGBPaneTrackBackControlBottom[1]", {182, 182, 182}, {102, 165, 225}},
    {138, "m_dwRGBPaneTrackBackRadio", {205, 205, 205}, {112, 170, 225}},
    {139, "m_dwRGBPaneTrackBackSpeed", {201, 201, 201}, {112, 170, 225}},
    {140, "m_dwRGBPaneTrackBackPos", {197, 197, 197}, {112, 170, 225}},
    {141, "m_dwRGBPaneTrackBackProgress[0]", {128, 128, 255}, {128, 128, 255}},
    {142, "m_dwRGBPaneTrackBackProgress[1]", {235, 235, 235}, {235, 235, 235}},
    {143, "m_dwRGBResSearch[0]", {242, 242, 242}, {109, 169, 226}},
    {144, "m_dwRGBResSearch[1]", {220, 220, 220}, {218, 230, 246}},
    {145, "m_dwRGBResSearch[2]", {254, 254, 254}, {206, 222, 237}},
    {146, "m_dwRGBResSearch[3]", {166, 166, 166}, {166, 166, 166}},
    {147, "m_dwRGBRecSearch", {222, 227, 233}, {222, 227, 233}},
    {148, "m_dwRGBRecInfoBK", {255, 255, 255}, {255, 255, 255}},
    {149, "m_dwRGBPlaybackBK", {230, 230, 229}, {230, 230, 229}},
    {150, "m_dwRGBPlaybackSilderCtrl[0]", {230, 230, 229}, {230, 230, 229}},
    {151, "m_dwRGBPlaybackSilderCtrl[1]", {48, 48, 49}, {48, 48, 49}},
    {152, "m_dwRGBPlaybackSilderCtrl[2]", {24, 116, 205}, {24, 116, 205}},
    {153, "m_dwRGBTopTagText", {22, 111, 167}, {22, 111, 167}},
    {154, "m_dwListHead[0]", {255, 255, 255}, {171, 173, 178}},
    {155, "m_dwListHead[1]", {255, 255, 255}, {230, 233, 239}},
    {156, "m_dwListHead[2]", {171, 173, 178}, kSameAsDefault},
    {157, "m_dwListHead[3]", {230, 233, 239}, kSameAsDefault},
    {158, "m_dwListHead[4]", {0, 0, 0}, kSameAsDefault},
    {159, "m_dwListItem[0]", {255, 255, 255}, kSameAsDefault},
    {160, "m_dwListItem[1]", {242, 245, 249}, kSameAsDefault},
    {161, "m_dwListItem[2]", {222, 242, 255}, kSameAsDefault},
    {162, "m_dwListItem[3]", kNotRead, kNotRead},
    {163, "m_dwRGBTreeCtrlText", {0, 0, 0}, {0, 0, 0}},
    {164, "m_dwRGBNormalText", {70, 70, 70}, {70, 70, 70}},
    {165, "m_dwRGBOverText", {22, 111, 167}, {22, 111, 167}},
};

// Scans the table from the start and returns a pointer into it, valid for the whole run. An id
// without a row, such as 99 or 166, gives nullptr, which callers must check.
inline const ColorRow* RowOf(int id)
{
    for (const ColorRow& row : kColorRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The colour a fresh load gives id in a scheme when the file says nothing
// (0 for the colour that is never read).
inline COLORREF DefaultOf(int id, bool blue)
{
    const ColorRow* row = RowOf(id);
    // An unknown id and the marker row 162 both end here, before Ref() could be called on negative
    // components.
    if (!row || row->grey.r == kNotRead.r)
        return 0;
    // Id 156 in the blue scheme carries the marker and falls through to the default scheme's
    // 171,173,178. Id 154 has a blue colour of its own and returns that, also 171,173,178, instead
    // of its grey 255,255,255.
    if (blue && row->blue.r != kSameAsDefault.r)
        return row->blue.Ref();
    return row->grey.Ref();
}

// Fixture for tests that read or write a theme folder. A derived fixture with its own SetUp or
// TearDown must call these: SetUp first, TearDown last.
class UIColorTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "ui-color.XXXXXX").string();
        // mkdtemp creates the folder and overwrites the XXXXXX in place, so pattern holds the real
        // name only after this call. A null result is fatal and keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // Kept before a test can call SetSubEdition, so TearDown restores the mask as it was
        // found.
        m_subMask = CStaticObject<CVersionsMgr>::GetInstance()->GetSubVersionValue();
        Setting(INI_ID_UI_STYLE, 1);
    }

    void TearDown() override
    {
        CStaticObject<CVersionsMgr>::GetInstance()->SetSubVersionValue(m_subMask);
        // With an error_code, remove_all reports a failure through ec instead of throwing out of
        // TearDown, so the base class is still torn down.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
        ModelTest::TearDown();
    }

    // The theme folder as InitUIRGB takes it, with its closing separator.
    std::wstring Folder() const { return m_folder.wstring() + L"/"; }
    // The path that WriteColorFile writes. It exists only once a test has written it, so a test
    // can also cover a folder without the file.
    std::filesystem::path ColorFile() const { return m_folder / "color_config.ini"; }

    void WriteColorFile(const std::string& text) const
    {
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be read at once. Earlier content is replaced, and binary mode keeps the line endings
        // of text as given.
        std::ofstream(ColorFile(), std::ios::binary) << text;
    }

    // Changes one bit of the shared sub mask and leaves the others alone. With mask 1, switching
    // bit 2 on gives 1 | 4 = 5, and switching it off again gives 1. TearDown undoes the change, so
    // tests need not.
    static void SetSubEdition(int bit, bool on)
    {
        CVersionsMgr* v = CStaticObject<CVersionsMgr>::GetInstance();
        const int mask = v->GetSubVersionValue();
        v->SetSubVersionValue(on ? (mask | (1 << bit)) : (mask & ~(1 << bit)));
    }

    std::filesystem::path m_folder;

private:
    int m_subMask = 0;
};

// Writes a colour as decimal red,green,blue without spaces, for example 200,0,0 for id 126.
inline std::string ColorText(COLORREF c)
{
    return std::to_string(ColorRefRed(c)) + "," + std::to_string(ColorRefGreen(c)) + "," +
           std::to_string(ColorRefBlue(c));
}

} // namespace ui_color_test
