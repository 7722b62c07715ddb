// The customisation tool's configuration grid without a display: categories
// and items in order, kinds, choice captions, map types from MapType.ini or
// fixed, what an edit writes, and what a changed setting makes visible.
#include "tarvenor/shell/settings/custom/apply_changed_setting.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace custom_config_rules_test {

using namespace custom_config;
using changed_setting::Effect;

// Stands in for the lookup of display texts. It turns the id it is asked for into a visible
// caption, so 39506 becomes "T39506", and a wrong text id shows up directly in a failed
// comparison.
std::wstring FakeText(int id) { return L"T" + std::to_wstring(id); }

// Keeps the order of the category's items, so comparing the result with a list checks the order as
// well as the membership.
std::vector<int> Ids(const Category& category)
{
    std::vector<int> ids;
    for (const Item& item : category.items)
        ids.push_back(item.id);
    return ids;
}

// The result points into the grid passed in, so that grid must stay alive and unchanged while the
// item is used. An id that no category holds gives null.
const Item* Find(const std::vector<Category>& grid, int id)
{
    for (const Category& category : grid)
        for (const Item& item : category.items)
            if (item.id == id)
                return &item;
    return nullptr;
}

// Position n of the result is option index n. The tests rely on this to tell an option's index
// from the value it stores.
std::vector<int> Values(const std::vector<Option>& options)
{
    std::vector<int> values;
    for (const Option& option : options)
        values.push_back(option.value);
    return values;
}

TEST(CustomConfigRules, FifteenCategoriesInOrderWithTheirItems)
{
    // The empty list of map types selects the built-in choices, so this test needs no MapType.ini.
    const std::vector<Category> grid = BuildCategories(std::vector<sys_map_rules::MapTypeEntry>{}, FakeText);
    const std::vector<std::wstring> labels{L"配置文件路径", L"登录信息", L"地图和经纬度相关", L"对讲相关",
                                           L"808部标过检相关", L"川标", L"设备右键菜单", L"Event信息栏中IO信息",
                                           L"SelvaneOCX视频插件", L"Varnok视频插件", L"Ortisk视频插件",
                                           L"Brenmar视频插件", L"ComboBox", L"Edit", L"CheckBox"};
    // Stops the test on a wrong count, because the loop and the checks below index the grid up to
    // 14.
    ASSERT_EQ(grid.size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(grid[i].label, labels[i]) << i;

    // Items follow the order of the grid, not the numeric order of their ids: the second category
    // starts with 43 and only then goes on with 11.
    EXPECT_EQ(Ids(grid[0]), (std::vector<int>{0, 1, 2, 3, 4, 5, 134, 143, 191, 202}));
    EXPECT_EQ(Ids(grid[1]), (std::vector<int>{43, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(Ids(grid[2]), (std::vector<int>{68, 99, 100, 101, 102, 103, 104, 106, 119, 138, 151, 9, 203}));
    EXPECT_EQ(Ids(grid[10]), (std::vector<int>{175, 173, 174, 176, 177}));
    EXPECT_EQ(Ids(grid[12]), (std::vector<int>{17, 24, 25, 26, 31, 70}));
    EXPECT_EQ(Ids(grid[13]), (std::vector<int>{21, 22, 23, 27, 28, 67, 69, 74, 107, 108, 139, 32, 33, 34, 81, 92, 95,
                                               113, 117, 150, 155, 76, 186, 188, 189, 190, 196, 197, 198, 201, 204, 206,
                                               207}));
    EXPECT_EQ(Ids(grid[14]), (std::vector<int>{6,   7,   10,  20,  62,  72,  73,  86,  87,  88,  90,  91,
                                               93,  94,  96,  97,  98,  135, 136, 137, 63,  35,  36,  44,
                                               53,  71,  78,  79,  114, 115, 127, 133, 149, 154, 156, 162,
                                               163, 164, 169, 185, 195, 199, 200, 205, 208, 213}));

    // Kinds and the fixed labels.
    const struct {
        int id;
        ItemKind kind;
        const wchar_t* label;
    } cases[] = {
        {202, ItemKind::Path, L"Map\\map.ini"},
        {43, ItemKind::Switch, L"启动时自动登录"},
        {15, ItemKind::Text, L"(定制版)web链接"},
        {9, ItemKind::Choice, L"地图类型"},
        {203, ItemKind::Choice, L"地理位置解析类型"},
        {176, ItemKind::Switch, L"拍照是否本地保存"},
        {177, ItemKind::Text, L"播放器标题"},
        {21, ItemKind::Text, L"轮询时长(s)"},
        {22, ItemKind::PlainText, L"下载路径"},
        {23, ItemKind::PlainText, L"抓拍路径"},
        {74, ItemKind::Colour, L"OSD颜色"},
        {139, ItemKind::Text, L"Event高度(百分比),默认25"},
        {213, ItemKind::Switch, L"全屏时可移动窗口"},
    };
    for (const auto& c : cases) {
        const Item* item = Find(grid, c.id);
        // A missing item ends the test here, before the next two lines dereference the pointer.
        ASSERT_TRUE(item) << c.id;
        EXPECT_EQ(item->kind, c.kind) << c.id;
        EXPECT_EQ(item->label, c.label) << c.id;
    }
    // An item without a fixed label is named by its setting's key.
    EXPECT_EQ(Find(grid, 99)->label, L"IsEnableTrackbackInvalidPoint");
}

TEST(CustomConfigRules, ChoiceCaptionsAndTheMapTypesFixedOrFromTheFile)
{
    const std::vector<Category> fixed = BuildCategories(std::vector<sys_map_rules::MapTypeEntry>{}, FakeText);
    // Refers to an item inside the grid built above, so the grid has to outlive every use of the
    // reference.
    const Item& mapType = *Find(fixed, 9);
    // There is no map type 2, so from there on index and value part: value 4 sits at index 3,
    // which is why options[3] is captioned with (4).
    EXPECT_EQ(Values(mapType.options), (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(mapType.options[0].caption, L"T39506(0)");
    EXPECT_EQ(mapType.options[3].caption, L"T39525(4)");
    const Item& geocoder = *Find(fixed, 203);
    // The geocoder takes the same values behind an extra -1, the choice to follow the map type.
    EXPECT_EQ(Values(geocoder.options), (std::vector<int>{-1, 0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(geocoder.options[0].caption, L"使用地图类型(-1)");

    // Entries from the file replace the built-in choices entirely. The number arrives as text and
    // becomes both the stored value and the bracketed part of the caption: "卫星" with "11" gives
    // "卫星(11)" and 11.
    const std::vector<Category> fromFile =
        BuildCategories(std::vector<sys_map_rules::MapTypeEntry>{{L"街道", L"2"}, {L"卫星", L"11"}}, FakeText);
    EXPECT_EQ(Find(fromFile, 9)->options, (std::vector<Option>{{L"街道(2)", 2}, {L"卫星(11)", 11}}));
    // The -1 entry does not come from the file. It is still put in front of whatever the file
    // lists.
    EXPECT_EQ(Find(fromFile, 203)->options,
              (std::vector<Option>{{L"使用地图类型(-1)", -1}, {L"街道(2)", 2}, {L"卫星(11)", 11}}));

    // These captions are fixed words, while the two checks below expect captions fetched through
    // the text lookup.
    EXPECT_EQ(Find(fixed, 26)->options, (std::vector<Option>{{L"TCP(0)", 0}, {L"UDP(1)", 1}}));
    EXPECT_EQ(Find(fixed, 25)->options[2], (Option{L"T39505(2)", 2}));
    EXPECT_EQ(Find(fixed, 31)->options[2], (Option{L"T39055(2)", 2}));

    // The option of a stored value; none when no option holds it.
    EXPECT_EQ(OptionIndexOf(geocoder, -1), 0);
    // Index and value agree here only because two shifts cancel out: the leading -1 moves
    // everything up by one and the missing 2 moves it back.
    EXPECT_EQ(OptionIndexOf(geocoder, 7), 7);
    // The value 2 falls in the gap of the list, so the result is -1 and not the nearest option.
    EXPECT_EQ(OptionIndexOf(geocoder, 2), -1);
}

// This builder and the three after it each set one field and leave the others at their defaults,
// so a case shows which field its kind of item reads.
EditedValue On(bool on)
{
    EditedValue value;
    value.on = on;
    return value;
}
// Takes the position in the option list, not the value to be stored.
EditedValue Chosen(int index)
{
    EditedValue value;
    value.optionIndex = index;
    return value;
}
EditedValue Colour(uint32_t colour)
{
    EditedValue value;
    value.colour = colour;
    return value;
}
EditedValue Typed(const wchar_t* text)
{
    EditedValue value;
    value.text = text;
    return value;
}

TEST(CustomConfigRules, AnEditWritesByTheRuleOfItsKind)
{
    // The second option has index 1 but value 5, so a write of the index instead of the value
    // would be noticed.
    const Item choice{24, ItemKind::Choice, L"播放模式", {{L"a(0)", 0}, {L"b(5)", 5}}};
    // No write results when the chosen index is outside the options, either -1 for no selection or
    // 2 for one past the end. A path item writes nothing either, even when text was typed.
    const struct {
        Item item;
        EditedValue value;
        std::optional<settings_rules::SettingWrite> write;
    } cases[] = {
        {{43, ItemKind::Switch, L"", {}}, On(true), settings_rules::SettingWrite{43, 1}},
        {{43, ItemKind::Switch, L"", {}}, On(false), settings_rules::SettingWrite{43, 0}},
        {choice, Chosen(1), settings_rules::SettingWrite{24, 5}},
        {choice, Chosen(-1), std::nullopt},
        {choice, Chosen(2), std::nullopt},
        {{74, ItemKind::Colour, L"", {}}, Colour(0x00332211), settings_rules::SettingWrite{74, 0x00332211}},
        {{12, ItemKind::Text, L"", {}}, Typed(L"10.0.0.9"), settings_rules::SettingWrite{12, L"10.0.0.9"}},
        {{22, ItemKind::PlainText, L"", {}}, Typed(L"/d"), settings_rules::SettingWrite{22, L"/d"}},
        {{0, ItemKind::Path, L"", {}}, Typed(L"/x"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WriteForEdit(c.item, c.value), c.write) << c.item.id;
}

// Plays the windows that a changed setting reaches. Only the effects given to the constructor
// count as present. Any other effect answers false, which the caller takes as a missing window.
class RecordingTarget final : public changed_setting::ITarget {
public:
    explicit RecordingTarget(std::vector<Effect> present) : m_present(std::move(present)) {}
    bool Apply(Effect effect) override
    {
        // Recorded before the lookup, so attempts on missing windows are counted too.
        applied.push_back(effect);
        return std::find(m_present.begin(), m_present.end(), effect) != m_present.end();
    }
    std::vector<Effect> applied;

private:
    std::vector<Effect> m_present;
};

TEST(ApplyChangedSetting, EachIdReachesItsWindowsAndMissingOnesAreReported)
{
    // Effects are compared as ordered lists, so a row fixes their sequence as well. The last two
    // ids, 43 and 9, are settings that change nothing on screen.
    const struct {
        int id;
        std::vector<Effect> effects;
    } table[] = {
        {36, {Effect::VideoTitleBars}},
        {53, {Effect::RecordLocationChoices}},
        {69, {Effect::WorkAreaLayout, Effect::RecordSearchLayout, Effect::TrackPageLayout}},
        {74, {Effect::EventVehicleListRefresh}},
        {82, {Effect::EventVehicleListRefresh}},
        {83, {Effect::EventVehicleListRefresh}},
        {86, {Effect::TopBarPlatform, Effect::EventPaneExtraTab}},
        {93, {Effect::SnapshotNotes}},
        {97, {Effect::SnapshotCtrlButtons}},
        {113, {Effect::PreviewPageCount}},
        {114, {Effect::WorkAreaLayout}},
        {115, {Effect::NavCameraPaneTwice, Effect::BottomBarButtons}},
        {139, {Effect::WorkAreaEventHeight}},
        {144, {Effect::DevStatusRows}},
        {154, {Effect::TtsSendTime}},
        {156, {Effect::PreviewCellsLayout}},
        {163, {Effect::BottomBarLayoutButtons, Effect::TrackPageLayout}},
        {164, {Effect::FenceTimeSearchLayout}},
        {43, {}},
        {9, {}},
    };
    for (const auto& row : table)
        EXPECT_EQ(changed_setting::EffectsOf(row.id), row.effects) << row.id;

    // Setting 69 has three effects and only the first is present here, so the other two come back
    // as missing, in their order.
    RecordingTarget target({Effect::WorkAreaLayout});
    EXPECT_EQ(changed_setting::ApplyChangedSetting(69, &target),
              (std::vector<Effect>{Effect::RecordSearchLayout, Effect::TrackPageLayout}));
    // All three were tried: the failure of the second did not keep the third from being applied.
    EXPECT_EQ(target.applied.size(), 3u);
    // Without a target nothing can be applied, so every effect of the setting is reported as
    // missing.
    EXPECT_EQ(changed_setting::ApplyChangedSetting(115, nullptr),
              (std::vector<Effect>{Effect::NavCameraPaneTwice, Effect::BottomBarButtons}));
    // A setting with no effects has nothing to miss, so the list is empty.
    EXPECT_TRUE(changed_setting::ApplyChangedSetting(43, &target).empty());
}

} // namespace custom_config_rules_test
