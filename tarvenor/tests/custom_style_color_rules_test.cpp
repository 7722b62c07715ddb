// The colour page's rules without a display: the grid's groups and ids, the
// refresh each changed colour causes, and the file OK writes.
#include "tarvenor/shell/settings/custom/custom_style_color_rules.h"

#include "controls/skin/colorref.h"
#include "libdeskbase/settings/ui_color_file.h"
#include "libdeskbase/settings/ui_manager.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace custom_style_color_rules_test {
namespace {

using namespace custom_style_color;

// Walks a group depth first, taking its own colours before those of its subgroups. Both outputs
// are added to and never reset, so the caller can gather several top groups into one list and one
// count.
void Flatten(const ColorGroup& group, std::vector<int>& ids, int& groups)
{
    ++groups;
    for (const ColorItem& item : group.items)
        ids.push_back(item.id);
    for (const ColorGroup& sub : group.subgroups)
        Flatten(sub, ids, groups);
}

TEST(CustomStyleColorGroups, GroupsHoldTheirColoursInGridOrder)
{
    std::vector<int> ids;
    int groups = 0;
    std::vector<std::wstring> top;
    for (const ColorGroup& group : ColorGroups()) {
        top.push_back(group.label);
        Flatten(group, ids, groups);
    }
    // Only the labels of top groups are collected. Those of subgroups are not checked here, just
    // their number.
    EXPECT_EQ(top, (std::vector<std::wstring>{L"设备树", L"主界面标题窗口TopTag", L"事件列表窗口Event",
                                              L"主窗口底部左边小窗口PaneCam", L"主窗口底部窗口Bottom",
                                              L"视频分页窗口PanePreview", L"录像回放页RecSearch",
                                              L"列表框CXListCtrl"}));
    // Eight top groups plus ten subgroups, 18 in all, since Flatten counts a group at every level.
    EXPECT_EQ(groups, 8 + 3 + 2 + 3 + 2);
    // The order is that of the walk, not of the numbers: 153 comes after 163, and 118 comes before
    // 113.
    const std::vector<int> expected = {100, 163, 153, 164, 165, 102, 103, 104, 105, 118, 113, 114, 115, 116,
                                       117, 119, 120, 121, 122, 123, 128, 129, 130, 131, 124, 125, 126, 127,
                                       147, 148, 149, 150, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161, 162};
    EXPECT_EQ(ids, expected);
}

TEST(CustomStyleColorRefresh, EachIdRefreshesItsWindows)
{
    // Many cases sit at the edges of a run of ids, such as 119 and 131 or 154 and 162, while ids
    // just outside, such as 106, 112, 132 and 146, expect no refresh. Moving a limit by one
    // therefore fails here.
    const std::pair<int, Refresh> cases[] = {
        {100, Refresh::TreeBackground},
        {163, Refresh::TreeText},
        {102, Refresh::TopBar},
        {105, Refresh::TopBar},
        {153, Refresh::TopBar},
        {164, Refresh::TopBarButtons},
        {165, Refresh::TopBarButtons},
        {113, Refresh::CameraPane},
        {114, Refresh::CameraPane},
        {115, Refresh::BottomBars},
        {117, Refresh::BottomBars},
        {118, Refresh::EventPane},
        {119, Refresh::PreviewOrRecordSearch},
        {131, Refresh::PreviewOrRecordSearch},
        {147, Refresh::PlaybackControls},
        {148, Refresh::PlaybackControls},
        {149, Refresh::PlaybackSlider},
        {152, Refresh::PlaybackSlider},
        {154, Refresh::ListControls},
        {162, Refresh::ListControls},
        // Stored without a refresh.
        {101, Refresh::None},
        {106, Refresh::None},
        {112, Refresh::None},
        {132, Refresh::None},
        {146, Refresh::None},
        {166, Refresh::None},
        {0, Refresh::None},
    };
    for (const auto& [id, refresh] : cases)
        EXPECT_EQ(RefreshOfColor(id), refresh) << id;
}

// Keeps each request with its colour in order of arrival, so the test can tell that a refresh was
// asked for once and with the new colour.
struct RecordedRefresh : IRefreshTarget {
    void RefreshFor(Refresh what, COLORREF color) override { seen.emplace_back(what, color); }
    std::vector<std::pair<Refresh, COLORREF>> seen;
};

TEST(CustomStyleColorRefresh, AChangeIsStoredThenRefreshedAndNonPositiveIdsAreIgnored)
{
    CUIManager scheme;
    RecordedRefresh target;
    const COLORREF red = MakeColorRef(200, 10, 20);

    // The returned refresh is only half of the result, so the next line checks that the scheme
    // holds the colour as well.
    EXPECT_EQ(ApplyColorChange(125, red, scheme, target), Refresh::PreviewOrRecordSearch);
    EXPECT_EQ(scheme.GetUIColorEx(125), red);
    // Stored for the next paint even though nothing refreshes.
    EXPECT_EQ(ApplyColorChange(101, red, scheme, target), Refresh::None);
    EXPECT_EQ(scheme.GetUIColorEx(101), red);
    // Zero and negative ids name no colour, so these two calls must not reach the target.
    EXPECT_EQ(ApplyColorChange(0, red, scheme, target), Refresh::None);
    EXPECT_EQ(ApplyColorChange(-3, red, scheme, target), Refresh::None);
    // Four changes were made but only the one for 125 has windows to refresh, so Refresh::None is
    // never passed on. The assertion also guards the index on the next line.
    ASSERT_EQ(target.seen.size(), 1u);
    EXPECT_EQ(target.seen[0], std::make_pair(Refresh::PreviewOrRecordSearch, red));
}

TEST(CustomStyleColorSave, OkWritesOneIniInTheUserFolderWithTheRunningColours)
{
    TempFolder home;
    // Has to be set before the path is asked for, because the save path is built from this
    // variable. It also keeps the test out of the real user's settings.
    ScopedEnv config("XDG_CONFIG_HOME", home.Path().c_str());
    const std::string path = SaveFilePath();
    EXPECT_EQ(path, home.Path() + "/orvex/1.ini");
    EXPECT_EQ(SaveCaption(path), L"保存到" + std::filesystem::path(path).wstring());

    CUIManager scheme;
    // The three parts of each colour differ, so a file that swapped red and blue on the way out or
    // back would not compare equal.
    scheme.SetUIColor(118, MakeColorRef(1, 2, 3));
    scheme.SetUIColor(160, MakeColorRef(250, 128, 7));
    // The folder does not exist yet: it is made.
    ASSERT_TRUE(SaveScheme(scheme, path));
    // The file may hold more colours than the two set here, so only those two are kept. They are
    // compared in the order in which the file yields them.
    std::vector<std::pair<int, COLORREF>> read;
    for (const UIColorRead& entry : ReadUIColorFile(path, false))
        if (entry.id == 118 || entry.id == 160)
            read.emplace_back(entry.id, entry.color);
    EXPECT_EQ(read, (std::vector<std::pair<int, COLORREF>>{{118, MakeColorRef(1, 2, 3)},
                                                           {160, MakeColorRef(250, 128, 7)}}));
}

TEST(CustomStyleColorSave, AFolderThatCannotBeMadeIsReported)
{
    TempFolder home;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the save is tried.
    std::ofstream(home.File("plain")) << "x";
    CUIManager scheme;
    // A regular file stands where a folder would be needed, so no folder can be made below it and
    // the save has to return false.
    EXPECT_FALSE(SaveScheme(scheme, home.File("plain") + "/orvex/1.ini"));
}

} // namespace
} // namespace custom_style_color_rules_test
