// The vehicle pickers' rules without a window: typed-text splitting and
// resolution, the drop-down's entries and its refill after typing, the
// search popup's search, cells and picked text, and the tree dialogs' results.
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/fleet/pickers/db_search_rules.h"
#include "tarvenor/fleet/pickers/dev_picker_rules.h"
#include "tarvenor/fleet/pickers/dev_tree_rules.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pickers_rules_test {

using picker_rules::Entry;

// Gives each TEST_F a new session and the same small fleet. The ids, names and groups expected
// below come from that fleet, so a change to it has to be followed in these tests. The plain TEST
// cases need neither session nor fleet.
class PickerRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        // A fatal failure in SetUp makes gtest skip the test body, so no rule is checked against a
        // fleet that did not load.
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    }
    void TearDown() override { test_fleet::Clear(); }

    // Takes its own copy, so the caller's list keeps its order. Duplicates stay in, so a vehicle
    // listed twice still fails a comparison.
    static std::vector<int> Sorted(std::vector<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Reduces entries to sorted ids: the tests using it check which vehicles are listed and how
    // often, not in which order.
    static std::vector<int> Ids(const std::vector<Entry>& entries)
    {
        std::vector<int> ids;
        for (const Entry& e : entries)
            ids.push_back(e.vehicleId);
        return Sorted(ids);
    }
    // Stores a driver name in szTextF, the text that the driver search and the driver cell are
    // expected to read. The vehicle must be in the loaded fleet, because its record is
    // dereferenced at once.
    static void SetDriver(int vehicleId, const char* driver)
    {
        const long vehicle = test_fleet::FindVehicle(vehicleId);
        // Works on a copy of the whole record and writes it all back, so the vehicle's other
        // fields keep their values.
        _tagGPSDevInfo info = *COMMONVEHICLE_GetDeviceInfo(vehicle);
        test_fleet::PutText(info.Names.szTextF, driver);
        COMMONVEHICLE_SetDevInfo(vehicle, &info);
    }
};

TEST(PickerTypedText, SplitsAtTheLastParenthesis)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* id;
    };
    // The last opening parenthesis decides: "Tow (old)(D9)" is cut before "(D9)", so "(old)" stays
    // in the name. Without a parenthesis the whole text serves as both name and id. A missing
    // closing one is accepted, as in "Bus(D1".
    const Case cases[] = {
        {L"Bus(D1-1)", L"Bus", L"D1-1"},
        {L"Bus", L"Bus", L"Bus"},
        {L"Tow (old)(D9)", L"Tow (old)", L"D9"},
        {L"Bus(D1", L"Bus", L"D1"},
        {L"Bus)x(D2", L"Bus)x", L"D2"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        const picker_rules::TypedVehicle typed = picker_rules::SplitTyped(c.text);
        EXPECT_EQ(typed.name, c.name) << c.text;
        EXPECT_EQ(typed.id, c.id) << c.text;
        // TypedName has to agree with the name half of SplitTyped for each of these texts.
        EXPECT_EQ(picker_rules::TypedName(c.text), c.name) << c.text;
    }
    EXPECT_EQ(picker_rules::Trim(L"  bus \t"), L"bus");
    EXPECT_EQ(picker_rules::Trim(L"   "), L"");
}

TEST_F(PickerRulesTest, DropDownListsEveryVehicleWithItsDevices)
{
    const std::vector<Entry> all = picker_rules::AllVehicles(false);
    // All eight ids are expected, including vehicle 6, which has no group.
    EXPECT_EQ(Ids(all), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const auto zed = std::find_if(all.begin(), all.end(), [](const Entry& e) { return e.vehicleId == 4; });
    // Has to be an ASSERT: the next check dereferences the iterator, which is not allowed for
    // end().
    ASSERT_NE(zed, all.end());
    EXPECT_EQ(zed->text, L"Zed(V4D4-1)"); // vehicle number, then its devices
    // The argument true means the lists are off, and then even a loaded fleet gives no entries.
    EXPECT_TRUE(picker_rules::AllVehicles(true).empty());
}

TEST_F(PickerRulesTest, TypingSearchesTheTextAsTyped)
{
    // Case is ignored and part of the text is enough. The next search finds vehicle 7 by its
    // device number instead of its name.
    EXPECT_EQ(Ids(picker_rules::SearchVehicles(L"BUS", false)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(picker_rules::SearchVehicles(L"d7-1", false)), (std::vector<int>{7}));
    EXPECT_TRUE(picker_rules::SearchVehicles(L"nothing like it", false).empty());
    // Empty text finds nothing here, unlike the search popup, where empty fields match the whole
    // fleet.
    EXPECT_TRUE(picker_rules::SearchVehicles(L"", false).empty());
    EXPECT_TRUE(picker_rules::SearchVehicles(L"bus", true).empty());
}

TEST_F(PickerRulesTest, ListsHoldAtMostFiveHundredVehicles)
{
    // 620 vehicles exceed the limit of 500, so both the full list and a broad search have to be
    // cut. The narrower text has 20 hits, below the limit, and keeps them all.
    ASSERT_TRUE(test_fleet::Load(test_fleet::Large(620, 2, 3, 1, 1)));
    EXPECT_EQ(picker_rules::AllVehicles(false).size(), 500u);
    EXPECT_EQ(picker_rules::SearchVehicles(L"truck", false).size(), 500u);
    EXPECT_EQ(picker_rules::SearchVehicles(L"truck 1006", false).size(), 20u);
}

// AfterTyping takes the number of hits and whether the list is already down, and returns whether
// the list should be open. TakeDropDownRefill reads the held-back state and resets it in the same
// call, so asking twice gives different answers.
TEST(PickerState, TypedListSurvivesOneDropDown)
{
    picker_rules::CDevPickerState state;
    EXPECT_TRUE(state.TakeDropDownRefill()); // nothing typed: the full list

    // Typing that found vehicles drops its own list: the drop-down keeps it
    // once, the next one refills.
    EXPECT_TRUE(state.AfterTyping(3, false));
    EXPECT_FALSE(state.TakeDropDownRefill());
    EXPECT_TRUE(state.TakeDropDownRefill());

    // Nothing found: closed, and the next drop-down lists all vehicles.
    EXPECT_FALSE(state.AfterTyping(0, false));
    EXPECT_TRUE(state.TakeDropDownRefill());

    // Typing on with the list already down: no drop-down follows, so nothing
    // is held back for a later one.
    EXPECT_TRUE(state.AfterTyping(2, true));
    EXPECT_TRUE(state.TakeDropDownRefill());
}

TEST_F(PickerRulesTest, TypedTextResolvesByTheNameBeforeTheParenthesis)
{
    picker_rules::CDevPickerState state;
    EXPECT_EQ(state.ResolveTyped(L"Zed(D4-1)", false), 4);
    EXPECT_EQ(state.ResolveTyped(L"Harbour 1", false), 7);
    // The number in parentheses is no fallback: an unknown name gives -1 whatever device follows
    // it.
    EXPECT_EQ(state.ResolveTyped(L"Nobody(D1-1)", false), -1);

    // The text of the chosen entry keeps the choice, whatever its name says.
    state.Choose(5, L"Able(D5-1)");
    EXPECT_EQ(state.ResolveTyped(L"Able(D5-1)", false), 5);
    // By its name this text means vehicle 4, as checked above. Getting 5 shows that the chosen
    // entry's text is compared before any name is looked up.
    state.Choose(5, L"Zed(D4-1)");
    EXPECT_EQ(state.ResolveTyped(L"Zed(D4-1)", false), 5);
    // With the lists off nothing is looked up.
    EXPECT_EQ(state.ResolveTyped(L"Bus", true), 5);
    // With the lists on, a text that differs from the chosen one is looked up again and replaces
    // the held choice 5.
    EXPECT_EQ(state.ResolveTyped(L"Bus", false), 1);
}

TEST_F(PickerRulesTest, SearchMatchesEveryFilledText)
{
    // Two drivers share a surname, so the driver text alone finds 5 and 7, and a second field has
    // to narrow the result.
    SetDriver(5, "Ann Smith");
    SetDriver(7, "Bob Smith");
    struct Case {
        db_search_rules::SearchTexts texts;
        std::vector<int> ids;
    };
    // Filled fields must all match and empty ones set no condition: "smith" gives 5 and 7, and
    // adding "HARB" leaves 7. The texts are filled by position, so reordering the members of
    // SearchTexts would change what these rows test.
    const Case cases[] = {
        {{}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{L"13910000004", L"", L"", L"", L""}, {4}},
        {{L"", L"SMITH", L"", L"", L""}, {5, 7}},
        {{L"", L"smith", L"HARB", L"", L""}, {7}},
        {{L"", L"", L"", L"north", L""}, {1, 2, 3, 4, 5}},
        {{L"", L"", L"", L"", L"d2-"}, {2}},
        {{L"1391000000", L"", L"", L"", L"D1-"}, {1}},
        {{L"", L"nobody", L"", L"", L""}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted(db_search_rules::Search(c.texts)), c.ids)
            << "sim=" << c.texts.sim.size() << " driver=" << c.texts.driver.size();
}

TEST_F(PickerRulesTest, ResultCellsAndPickedText)
{
    SetDriver(4, "Ann Smith");
    // On this server the main device number is the vehicle number, and a fleet
    // group without a company above it is its own company.
    const wchar_t* expected[] = {L"Zed", L"V4", L"North", L"North", L"13910000004", L"Ann Smith"};
    // The table needs one entry per column: raising kColumnCount without adding a text here would
    // read past its end.
    for (int column = 0; column < db_search_rules::kColumnCount; ++column)
        EXPECT_EQ(db_search_rules::CellText(4, column, L"-"), expected[column]) << column;
    // No group: the given text, and no company.
    EXPECT_EQ(db_search_rules::CellText(6, 2, L"All vehicles"), L"All vehicles");
    // Column 2 takes the caller's text when there is no group, but the company in column 3 stays
    // empty.
    EXPECT_EQ(db_search_rules::CellText(6, 3, L"All vehicles"), L"");
    // A vehicle that is gone gives no text.
    EXPECT_EQ(db_search_rules::CellText(999, 0, L"-"), L"");
    // Column 6 is one past the last, and gives empty text even for a vehicle that exists.
    EXPECT_EQ(db_search_rules::CellText(4, 6, L"-"), L"");

    // The flag chooses between name with number and the number alone. A vehicle that is gone gives
    // empty text, not a bare pair of parentheses.
    EXPECT_EQ(db_search_rules::PickedText(4, true), L"Zed(V4)");
    EXPECT_EQ(db_search_rules::PickedText(4, false), L"V4");
    EXPECT_EQ(db_search_rules::PickedText(999, true), L"");
}

TEST(DevTreeRules, ListResultByTheSelectedItem)
{
    using dev_tree_rules::ItemKind;
    const dev_tree_rules::ListOptions vehicles{false, true, true};
    const dev_tree_rules::ListOptions groups{false, false, false};
    // The result held before OK. Its values 42 and 3 occur in no selection below, so finding them
    // in a result proves that the field was kept.
    const dev_tree_rules::ListResult before{42, 3};
    struct Case {
        dev_tree_rules::ListOptions options;
        dev_tree_rules::Selection selection;
        int id;
        int channel;
    };
    // A group list takes the group id, or -1 for the root or no selection, and leaves the channel
    // alone. A vehicle list ignores root and group, so 42 and 3 stay. Picking vehicle 7 resets the
    // channel to -1, while picking its channel 5 sets both.
    const Case cases[] = {
        {groups, {ItemKind::Root, -1, -1, -1}, -1, 3},
        {groups, {ItemKind::None, -1, -1, -1}, -1, 3},
        {groups, {ItemKind::Group, 11, -1, -1}, 11, 3},
        {vehicles, {ItemKind::Root, -1, -1, -1}, 42, 3},
        {vehicles, {ItemKind::Group, 11, -1, -1}, 42, 3},
        {vehicles, {ItemKind::Vehicle, -1, 7, -1}, 7, -1},
        {vehicles, {ItemKind::Channel, -1, 7, 5}, 7, 5},
    };
    for (const Case& c : cases) {
        const dev_tree_rules::ListResult result = dev_tree_rules::ResultOnOk(c.options, c.selection, before);
        EXPECT_EQ(result.id, c.id) << static_cast<int>(c.selection.kind) << " vehicles " << c.options.withVehicles;
        EXPECT_EQ(result.channel, c.channel) << static_cast<int>(c.selection.kind);
    }
}

TEST(DevTreeRules, DoubleClickNoticeAndPickedSelection)
{
    using dev_tree_rules::ItemKind;
    // Differs from the next options in the first flag alone, and that flag is enough to stop a
    // double click on a vehicle from counting as OK.
    const dev_tree_rules::ListOptions check{true, true, true};
    const dev_tree_rules::ListOptions vehicles{false, true, true};
    const dev_tree_rules::ListOptions groups{false, false, false};
    EXPECT_FALSE(dev_tree_rules::DoubleClickIsOk(check, ItemKind::Vehicle));
    EXPECT_TRUE(dev_tree_rules::DoubleClickIsOk(vehicles, ItemKind::Vehicle));
    EXPECT_TRUE(dev_tree_rules::DoubleClickIsOk(vehicles, ItemKind::Channel));
    // A double click confirms just the kinds the list is for: vehicles and channels in a vehicle
    // list, groups and the root in a group list.
    EXPECT_FALSE(dev_tree_rules::DoubleClickIsOk(vehicles, ItemKind::Group));
    EXPECT_TRUE(dev_tree_rules::DoubleClickIsOk(groups, ItemKind::Group));
    EXPECT_TRUE(dev_tree_rules::DoubleClickIsOk(groups, ItemKind::Root));

    EXPECT_EQ(dev_tree_rules::SelectionNotice(ItemKind::Vehicle, 7), 7);
    EXPECT_EQ(dev_tree_rules::SelectionNotice(ItemKind::Vehicle, -1), -1);
    // The id counts for a vehicle item only, so the same 7 on a group is reported as -1.
    EXPECT_EQ(dev_tree_rules::SelectionNotice(ItemKind::Group, 7), -1);

    // The three variables serve as distinct addresses. Their values are all 0, so the expected
    // true shows that pointers are compared, not contents. A null first pointer, or one equal to
    // either of the others, moves nothing.
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(dev_tree_rules::PickMovesSelection(&a, &b, &c));
    EXPECT_FALSE(dev_tree_rules::PickMovesSelection(&a, &a, &c));
    EXPECT_FALSE(dev_tree_rules::PickMovesSelection(&a, &b, &a));
    EXPECT_FALSE(dev_tree_rules::PickMovesSelection(nullptr, &b, &c));
}

} // namespace pickers_rules_test
