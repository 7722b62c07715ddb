// The 66 interface colours: their defaults in both schemes, their ids and
// keys, the small ids and named getters that answer them, and saving them.
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/tests/ui_color_fixture.h"
#include "platform/ini_profile.h"

#include <set>

namespace ui_color_test {

namespace {

// A colour of its own for every id, so a getter answering the wrong id shows.
COLORREF Distinct(int id) { return MakeColorRef(id - 99, 255 - (id - 100), 7); }

class UIColorDefaultsTest : public UIColorTest {};

} // namespace

TEST_F(UIColorDefaultsTest, TableCoversEveryIdOnce)
{
    std::set<int> ids;
    std::set<std::string> keys;
    for (const ColorRow& row : kColorRows) {
        ids.insert(row.id);
        keys.insert(row.key);
    }
    // The sets drop duplicates. 66 different ids with 100 as the lowest and 165 as the highest
    // leave no gap, since 165 - 100 + 1 is 66.
    EXPECT_EQ(ids.size(), 66u);
    EXPECT_EQ(keys.size(), 66u);
    EXPECT_EQ(*ids.begin(), 100);
    EXPECT_EQ(*ids.rbegin(), 165);
}

TEST_F(UIColorDefaultsTest, NothingBeforeInit)
{
    // Until InitUIRGB has run, every colour is 0 and the spacing is 0 rather than its default of
    // 8.
    CUIManager ui;
    for (const ColorRow& row : kColorRows)
        EXPECT_EQ(ui.GetUIColorEx(row.id), 0u) << row.id;
    EXPECT_EQ(ui.GetVideoInterval(), 0);
}

TEST_F(UIColorDefaultsTest, EachSchemeGivesItsDefaultsWithoutAFile)
{
    for (const bool blue : {false, true}) {
        SCOPED_TRACE(blue ? "blue scheme" : "default scheme");
        // The style is stored before the manager is built and loaded. A new manager for each
        // scheme keeps the first scheme's colours from hiding a missing default in the second.
        Setting(INI_ID_UI_STYLE, blue ? 2 : 1);
        CUIManager ui;
        ui.InitUIRGB(Folder()); // the folder holds no colour file
        for (const ColorRow& row : kColorRows)
            EXPECT_EQ(ui.GetUIColorEx(row.id), DefaultOf(row.id, blue)) << row.key;
        EXPECT_EQ(ui.GetVideoInterval(), 8);
        // The file name is put straight behind the folder text, so the folder passed in must
        // already end with a separator.
        EXPECT_EQ(ui.GetColorFilePath(), Folder() + L"color_config.ini");
    }
}

TEST_F(UIColorDefaultsTest, OnlyStyleTwoIsBlue)
{
    // The values lie on both sides of 2 and include a negative one; an unknown style number gives
    // the default scheme, not an error.
    for (const int style : {0, 1, 3, -2}) {
        Setting(INI_ID_UI_STYLE, style);
        CUIManager ui;
        ui.InitUIRGB(Folder());
        EXPECT_EQ(ui.GetTreeCtrlBK(), MakeColorRef(242, 245, 249)) << style;
    }
    // The blue scheme takes the default scheme's list colours where it has none.
    Setting(INI_ID_UI_STYLE, 2);
    CUIManager ui;
    ui.InitUIRGB(Folder());
    EXPECT_EQ(ui.GetListItemBKColorOdd(), MakeColorRef(255, 255, 255));
    EXPECT_EQ(ui.GetListHeadColorStart(), MakeColorRef(171, 173, 178));
    EXPECT_EQ(ui.GetListHeadColorStartfFocus(), MakeColorRef(171, 173, 178));
}

TEST_F(UIColorDefaultsTest, SmallIdsAndGettersAnswerTheirColour)
{
    CUIManager ui;
    // All colours are set before the first is read back, so a write that lands in a neighbour's
    // slot shows too. The test colours run from (1, 255, 7) for id 100 to (66, 190, 7) for id 165;
    // none of them is 0, the answer for an unknown id.
    for (const ColorRow& row : kColorRows)
        ui.SetUIColor(row.id, Distinct(row.id));
    for (const ColorRow& row : kColorRows)
        EXPECT_EQ(ui.GetUIColorEx(row.id), Distinct(row.id)) << row.id;

    // GetUIColorEx of 1-20 and the id each stands for.
    const std::pair<int, int> kSmallIds[] = {
        {1, 100}, {2, 118}, {3, 147}, {4, 139}, {5, 140}, {6, 141}, {7, 142},
        {8, 147}, {9, 150}, {10, 151}, {11, 152}, {12, 153}, {13, 154}, {14, 155},
        {15, 156}, {16, 157}, {17, 159}, {18, 160}, {19, 161}, {20, 158},
    };
    // The small ids cannot be turned into ids by an offset: 3 and 8 both mean 147, and 20 means
    // 158 although 17 to 19 mean 159 to 161.
    for (const auto& [small, id] : kSmallIds)
        EXPECT_EQ(ui.GetUIColorEx(small), Distinct(id)) << small;
    // These lie directly beside the two accepted ranges, 1 to 20 and 100 to 165, as well as far
    // out and below zero. Each gives 0.
    for (const int outside : {-1, 0, 21, 99, 166, 1000})
        EXPECT_EQ(ui.GetUIColorEx(outside), 0u) << outside;

    // Pairs each getter with the id whose colour it must return, called through a member pointer.
    // Two getters share 147.
    const std::pair<COLORREF (CUIManager::*)() const, int> kGetters[] = {
        {&CUIManager::GetTreeCtrlBK, 100},
        {&CUIManager::GetDlgPaneEventBKRGB, 118},
        {&CUIManager::GetDlgRecSearchRGB, 147},
        {&CUIManager::GetPaneTrackBackRadioRGB, 147}, // not 138
        {&CUIManager::GetPaneTrackBackSpeedRGB, 139},
        {&CUIManager::GetPaneTrackBackPosRGB, 140},
        {&CUIManager::GetPaneTrackProgressRGB, 141},
        {&CUIManager::GetPaneTrackProgressBKRGB, 142},
        {&CUIManager::GetPlaybackSliderCtrlBKColor, 150},
        {&CUIManager::GetPlaybackSliderCtrlThumbColor, 151},
        {&CUIManager::GetPlaybackSliderCtrlChColor, 152},
        {&CUIManager::GetTopTagLogoTextColor, 153},
        {&CUIManager::GetListHeadColorStart, 154},
        {&CUIManager::GetListHeadColorEnd, 155},
        {&CUIManager::GetListHeadColorStartfFocus, 156},
        {&CUIManager::GetListHeadColorEndFocus, 157},
        {&CUIManager::GetHeadCtrlTextColor, 158},
        {&CUIManager::GetListItemBKColorOdd, 159},
        {&CUIManager::GetListItemBKColorEven, 160},
        {&CUIManager::GetListItemBKColorFocus, 161},
    };
    for (const auto& [getter, id] : kGetters)
        EXPECT_EQ((ui.*getter)(), Distinct(id)) << id;
    // Colour 138 is stored and readable by its id; only the getter for the radio background passes
    // it over.
    EXPECT_EQ(ui.GetUIColorEx(138), Distinct(138));

    // First flag, second flag -> id.
    EXPECT_EQ(ui.GetPPViewWndRGB(1, 1), Distinct(130));
    // The second flag picks the pair and a clear first flag the higher id of it: (0, 1) gives 128
    // + 2 + 1 = 131.
    EXPECT_EQ(ui.GetPPViewWndRGB(0, 1), Distinct(131));
    EXPECT_EQ(ui.GetPPViewWndRGB(1, 0), Distinct(128));
    EXPECT_EQ(ui.GetPPViewWndRGB(0, 0), Distinct(129));

    // Ids outside 100-165 change nothing.
    CUIManager before = ui;
    ui.SetUIColor(99, 1);
    ui.SetUIColor(166, 1);
    // Small ids can only be read. 5 answers with colour 140, but writing to 5 must not change 140
    // or any other colour.
    ui.SetUIColor(5, 1);
    for (const ColorRow& row : kColorRows)
        EXPECT_EQ(ui.GetUIColorEx(row.id), before.GetUIColorEx(row.id));
}

TEST_F(UIColorDefaultsTest, ListItemThreeIsNeverReadButIsSaved)
{
    WriteColorFile("[COLOR]\nm_dwListItem[3]=9,9,9\n");
    CUIManager ui;
    ui.InitUIRGB(Folder());
    // The file has an entry for this colour, yet loading skips it and leaves the value as it was,
    // here the initial 0.
    EXPECT_EQ(ui.GetUIColorEx(162), 0u);
    ui.SetUIColor(162, MakeColorRef(1, 2, 3));
    ui.InitUIRGB(Folder()); // a second load keeps it
    EXPECT_EQ(ui.GetUIColorEx(162), MakeColorRef(1, 2, 3));
}

TEST_F(UIColorDefaultsTest, SaveWritesEveryKeyAndLoadsBack)
{
    CUIManager ui;
    for (const ColorRow& row : kColorRows)
        ui.SetUIColor(row.id, Distinct(row.id));
    // Saving takes the full file path, while loading takes the folder and adds the file name
    // itself.
    ui.SavaUIColorToFile(ColorFile().wstring());

    // The file is read with the plain profile reader, not the manager, so an error made alike in
    // saving and loading cannot cancel out. The word "missing" would show a key that was not
    // written.
    for (const ColorRow& row : kColorRows)
        EXPECT_EQ(platform::ProfileGetString("COLOR", row.key, "missing", ColorFile().string()),
                  ColorText(Distinct(row.id)))
            << row.key;

    CUIManager loaded;
    loaded.InitUIRGB(Folder());
    // Colour 162 was written to the file like the others, but since loading skips it, a new
    // manager still has 0 there.
    for (const ColorRow& row : kColorRows)
        EXPECT_EQ(loaded.GetUIColorEx(row.id), row.id == 162 ? 0u : Distinct(row.id)) << row.key;
}

} // namespace ui_color_test
