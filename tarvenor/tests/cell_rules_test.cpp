// The decisions of the video cells without a display: the layout of title,
// view and picture, the view text's lines, the dropped payloads, the zoom
// list, the saved-channel file, the menus and texts of the players.
#include "base/cell_records.h"
#include "tarvenor/tests/menu_test_support.h"
#include "tarvenor/video/cells/cell_corners.h"
#include "tarvenor/video/cells/cell_layout_rules.h"
#include "tarvenor/video/cells/cell_menu_rules.h"
#include "tarvenor/video/cells/drop_payloads.h"
#include "tarvenor/video/cells/play_texts.h"
#include "tarvenor/video/cells/saved_channel_file.h"
#include "tarvenor/video/cells/view_text_rules.h"
#include "tarvenor/video/cells/zoom_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace cell_rules_test {

using cells::CellRect;
using namespace menu_test;
using Entries = std::vector<PopupMenuItem>;

// The title strip is 24 pixels high but the view starts at 23, so the two share one row; with the
// title off, the strip ends at 6 and the view starts there with no shared row.
TEST(CellLayout, TitleStripAndViewFollowTheTitleSetting)
{
    const CellRect client{0, 0, 320, 240};
    const cells::CellLayout shown = cells::LayoutCell(client, true, false);
    EXPECT_EQ(shown.title, (CellRect{0, 0, 320, 24}));
    EXPECT_EQ(shown.view, (CellRect{0, 23, 320, 240}));
    const cells::CellLayout hidden = cells::LayoutCell(client, false, false);
    EXPECT_EQ(hidden.title, (CellRect{0, 0, 320, 6})) << "title off: a 6-pixel strip";
    EXPECT_EQ(hidden.view, (CellRect{0, 6, 320, 240}));
    // A hosted cell's view: three quarters of what is left under the title.
    const cells::CellLayout hosted = cells::LayoutCell(client, true, true);
    // 320 x 3/4 = 240 wide and (240 - 24) x 3/4 = 162 high. The rectangle starts at 0,0 and not at
    // 23, so code that places a hosted view must not expect the title's offset in it.
    EXPECT_EQ(hosted.view, (CellRect{0, 0, 240, 162}));
}

TEST(CellLayout, TitleStripRoundsItsTopCornersAndTheViewItsBottomOnes)
{
    // Collects the pixels reported as lying outside the rounded shape. A set lets each check ask
    // about a single pixel, whatever the order in which they were reported.
    const auto outside = [](const wxSize& size, const wxRect& rounded) {
        std::set<std::pair<int, int>> pixels;
        cells::ForEachOutsidePixel(size, rounded, [&](int x, int y) { pixels.insert({x, y}); });
        return pixels;
    };
    const wxSize strip(60, 24);
    const auto title = outside(strip, cells::TitleRoundedRect(strip));
    EXPECT_TRUE(title.count({0, 12})) << "the left column is the page's";
    EXPECT_TRUE(title.count({30, 0})) << "so is the top row";
    EXPECT_TRUE(title.count({1, 1}) && title.count({59, 1})) << "both top corners are cut";
    // The last column and the last row belong to the strip, unlike column 0 and row 0: the shape
    // is inset at the left and top only.
    EXPECT_FALSE(title.count({30, 12}) || title.count({5, 5}) || title.count({1, 23}) || title.count({59, 23}))
        << "the strip itself and its square bottom corners stay";
    const wxSize view(60, 40);
    const auto box = outside(view, cells::ViewRoundedRect(view));
    EXPECT_TRUE(box.count({1, 39}) && box.count({59, 39})) << "both bottom corners are cut";
    // Pixel 30,39 is inside, so the view keeps its bottom row between the two cut corners, whereas
    // the title strip gives up its whole top row.
    EXPECT_FALSE(box.count({1, 0}) || box.count({59, 0}) || box.count({30, 39})) << "the top corners stay square";
}

TEST(CellLayout, PictureIsBoxedToTheAspect)
{
    struct Row {
        const char* name;
        CellRect client;
        int aspect;
        CellRect picture;
    };
    // The picture area leaves out 4 pixels at the left, right and bottom, none at the top. For 4:3
    // wide, 500 x 300 remain, the picture is 300 x 4/3 = 400 wide and starts at 4 + (500 - 400) /
    // 2 = 54. For 16:9, 400 x 9/16 = 225 high, and the top is (400 - 225) / 2 = 87, with the half
    // pixel dropped.
    const Row rows[] = {
        // 408 x 300 usable: fill takes it all.
        {"fill", {0, 0, 416, 304}, 0, {4, 0, 412, 300}},
        // 4:3 in a wide tile: 400 x 300 centred, pillar-boxed.
        {"4:3 wide", {0, 0, 508, 304}, 1, {54, 0, 454, 300}},
        // 4:3 in a tall tile: 400 x 300 centred, letter-boxed.
        {"4:3 tall", {0, 0, 408, 504}, 1, {4, 100, 404, 400}},
        // 16:9 in 400 x 400: 400 x 225.
        {"16:9 tall", {0, 0, 408, 404}, 2, {4, 87, 404, 312}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const cells::ViewLayout layout = cells::LayoutView(row.client, row.aspect);
        EXPECT_EQ(layout.picture, row.picture);
        // The bars meet the picture with one pixel of overlap.
        EXPECT_EQ(layout.top.bottom, row.picture.top + 1);
        EXPECT_EQ(layout.bottom.top, row.picture.bottom - 1);
        EXPECT_EQ(layout.left.right, row.picture.left + 1);
        EXPECT_EQ(layout.right.left, row.picture.right - 1);
    }
    // A cell's own aspect of -1 means it has none, and the second value applies. 0 is a real
    // choice (fill), so a test for "not zero" would wrongly replace it with the 16:9 given here.
    EXPECT_EQ(cells::EffectiveAspect(-1, 2), 2);
    EXPECT_EQ(cells::EffectiveAspect(0, 2), 0);
    // A view smaller than its margins gives an empty picture, not a negative one.
    const cells::ViewLayout tiny = cells::LayoutView({0, 0, 6, 3}, 1);
    // Taking the margins from 6 x 3 leaves -2 x -1, which has to be clamped before it is used as a
    // picture size.
    EXPECT_GE(tiny.picture.Width(), 0);
    EXPECT_GE(tiny.picture.Height(), 0);
}

TEST(CellViewText, LinesAreTheLongestRunsBelowTheWidth)
{
    // A fixed 10 pixels per character replaces real font measuring, so the expected cuts can be
    // worked out by hand: below 35, three characters (30) fit and four (40) do not.
    const cells::TextWidth tenPerCharacter = [](const std::wstring& text) { return 10 * static_cast<int>(text.size()); };
    EXPECT_EQ(cells::CutViewTextLines(L"abcdefg", 35, tenPerCharacter), (std::vector<std::wstring>{L"abc", L"def", L"g"}));
    // Width 30 is not below 30: two characters a line.
    EXPECT_EQ(cells::CutViewTextLines(L"abcde", 30, tenPerCharacter), (std::vector<std::wstring>{L"ab", L"cd", L"e"}));
    EXPECT_TRUE(cells::CutViewTextLines(L"", 100, tenPerCharacter).empty());
    // Narrower than one character: one character a line, and the cutting ends.
    EXPECT_EQ(cells::CutViewTextLines(L"xyz", 5, tenPerCharacter), (std::vector<std::wstring>{L"x", L"y", L"z"}));
    EXPECT_EQ(cells::CutViewTextLines(L"xy", 0, tenPerCharacter).size(), 2u);
}

// The arguments are the number of lines, the line height, the view height and whether the text is
// lowered. In the second case the text ends at 138 + 28 = 166, leaving 34 of 200, so the top moves
// by 17 to 155. In the third, 6 x 14 = 84 lines up at (84 + 120 + 48) / 2 = 126, already below a
// view of 120, so the top becomes 120 - 10 - 84 = 26.
TEST(CellViewText, TopIsUnderThePlayButton)
{
    // (2 x 14 + 200 + 48) / 2
    EXPECT_EQ(cells::ViewTextTop(2, 14, 200, false), 138);
    // Lowered by half of the 34 pixels left below it.
    EXPECT_EQ(cells::ViewTextTop(2, 14, 200, true), 155);
    // Lowered too far: the last line ends 10 pixels above the bottom.
    EXPECT_EQ(cells::ViewTextTop(6, 14, 120, true), 26);
}

TEST(CellDrops, PayloadsDecodeWithinTheirRecords)
{
    const std::string channel = cells::EncodeChannelDrop({12, 3});
    // The size is part of the format: the decoder below takes these 8 bytes and refuses 7, so a
    // change to the record has to be made on both sides.
    ASSERT_EQ(channel.size(), 8u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(channel.data());
    ASSERT_TRUE(cells::DecodeChannelDrop(bytes, 8).has_value());
    EXPECT_EQ(cells::DecodeChannelDrop(bytes, 8)->vehicleId, 12);
    EXPECT_EQ(cells::DecodeChannelDrop(bytes, 8)->channel, 3);
    EXPECT_FALSE(cells::DecodeChannelDrop(bytes, 7).has_value());
    EXPECT_FALSE(cells::DecodeChannelDrop(nullptr, 8).has_value());

    // The cell index is byte 8, the pane mode byte 16; the index must name a cell.
    uint8_t cell[20] = {};
    // Only the low byte of the index is set; the zeros in bytes 9 to 11 complete it to 5. Index 5
    // is the last one on a page of 6 cells and the first one past a page of 5.
    cell[8] = 5;
    cell[16] = 2;
    ASSERT_TRUE(cells::DecodeCellDrop(cell, 20, 6).has_value());
    EXPECT_EQ(cells::DecodeCellDrop(cell, 20, 6)->cellIndex, 5);
    EXPECT_EQ(cells::DecodeCellDrop(cell, 20, 6)->paneMode, 2);
    EXPECT_FALSE(cells::DecodeCellDrop(cell, 20, 5).has_value()) << "index past the page";
    EXPECT_FALSE(cells::DecodeCellDrop(cell, 19, 6).has_value()) << "short payload";
    // Four 0xFF bytes read as -1. A check against the cell count alone would let that through, so
    // the lower bound needs its own check.
    cell[8] = 0xFF, cell[9] = 0xFF, cell[10] = 0xFF, cell[11] = 0xFF;
    EXPECT_FALSE(cells::DecodeCellDrop(cell, 20, 6).has_value()) << "negative index";
    EXPECT_EQ(cells::EncodeCellDrop({4, 0}).substr(8, 1), std::string(1, '\x04'));

    // The group name stops at its zero or at the record's 32 bytes.
    const std::string group = cells::EncodeGroupDrop("Yard");
    EXPECT_EQ(*cells::DecodeGroupDrop(reinterpret_cast<const uint8_t*>(group.data()), group.size()), L"Yard");
    // 40 characters with no zero among them: decoding stops after 32 and ignores the rest. A
    // payload of 31 bytes is refused outright, even though it holds readable characters, because
    // the record is incomplete.
    std::string full(40, 'A');
    EXPECT_EQ(*cells::DecodeGroupDrop(reinterpret_cast<const uint8_t*>(full.data()), full.size()), std::wstring(32, L'A'));
    EXPECT_FALSE(cells::DecodeGroupDrop(reinterpret_cast<const uint8_t*>(full.data()), 31).has_value());
    // An empty name is a complete record but still decodes to nothing, so a receiver that gets a
    // value has a name to look up.
    const std::string empty = cells::EncodeGroupDrop("");
    EXPECT_FALSE(cells::DecodeGroupDrop(reinterpret_cast<const uint8_t*>(empty.data()), empty.size()).has_value());
}

TEST(CellDrops, WhichCellsTakeWhat)
{
    EXPECT_TRUE(cells::AcceptsChannelDrop(0));
    EXPECT_FALSE(cells::AcceptsChannelDrop(2));
    EXPECT_TRUE(cells::AcceptsGroupDrop(0));
    EXPECT_FALSE(cells::AcceptsGroupDrop(4));
    // The first argument is the dragged cell's index and pane mode, followed by the index and mode
    // of the cell it is dropped on. The indexes must differ and the modes must match.
    EXPECT_TRUE(cells::AcceptsCellDrop({1, 0}, 3, 0));
    EXPECT_FALSE(cells::AcceptsCellDrop({3, 0}, 3, 0)) << "onto itself";
    EXPECT_FALSE(cells::AcceptsCellDrop({1, 2}, 3, 0)) << "from a pane of another mode";
}

TEST(CellZoom, ListOfTheSetting)
{
    // The result is sorted, free of duplicates and starts with 100 even if the setting leaves it
    // out. 90 and 900 are out of range and are skipped without spoiling the other entries.
    EXPECT_EQ(cells::ParseZoomList(L"150,90,150,900,120"), (std::vector<int>{100, 120, 150}));
    // Spaces around a number are allowed. 799 is the highest value kept, 800 is dropped, and so
    // are entries that are not plain numbers.
    EXPECT_EQ(cells::ParseZoomList(L" 200 , 799,800,abc,1x0"), (std::vector<int>{100, 200, 799}));
    const std::vector<int> standard{100, 120, 140, 170, 200, 240, 290, 340, 400};
    EXPECT_EQ(cells::ParseZoomList(L""), standard);
    // None of the entries is usable: one too small, one empty, one too large for an int. The
    // standard list then applies, not a list with 100 alone.
    EXPECT_EQ(cells::ParseZoomList(L"50,,9999999999999"), standard);
    EXPECT_EQ(cells::ParseZoomList(cells::kDefaultZoomList), standard);
}

TEST(CellZoom, WheelStepsAndWhatEachCellIsGiven)
{
    // The arguments are the current index, the wheel movement and the length of the list. The
    // index stays between 0 and length - 1, and a movement of 0 leaves it as it is.
    EXPECT_EQ(cells::StepZoomIndex(0, 120, 3), 1);
    EXPECT_EQ(cells::StepZoomIndex(2, 120, 3), 2) << "not past the last";
    EXPECT_EQ(cells::StepZoomIndex(0, -120, 3), 0) << "not below 0";
    EXPECT_EQ(cells::StepZoomIndex(2, 0, 3), 2);
    const std::vector<int> list{100, 120, 150};
    EXPECT_EQ(cells::ZoomPercentAt(list, 2), 150);
    // An index past the end gives 100, the unzoomed size, so an index kept from a longer list does
    // no harm.
    EXPECT_EQ(cells::ZoomPercentAt(list, 3), 100);
    EXPECT_EQ(cells::WheelZoomPercent(0, list, 1), 120);
    // A polling cell zooms like a live one (the percentage, not 1).
    EXPECT_EQ(cells::WheelZoomPercent(1, list, 2), 150);
    // These cell kinds get no value at all, which a caller must keep apart from 100 percent.
    EXPECT_FALSE(cells::WheelZoomPercent(3, list, 1).has_value());
    EXPECT_FALSE(cells::WheelZoomPercent(4, list, 1).has_value());
}

TEST(CellSavedChannel, FileRoundTripAndShortFiles)
{
    // The first number goes into the name as it is, the second one higher: 4 becomes 5. Changing
    // this would leave files already saved under names that are no longer looked up.
    EXPECT_EQ(cells::SavedChannelFileName(3, 4), L"real_3_5");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "cell_saved_channel";
    std::filesystem::create_directories(folder);
    const std::wstring path = (folder / "real_1_1").wstring();
    ASSERT_TRUE(cells::WriteSavedChannel(path, {42, 3, 1}));
    // Three values in 12 bytes. The reader depends on this size, as the five-byte file below
    // shows.
    EXPECT_EQ(std::filesystem::file_size(folder / "real_1_1"), 12u);
    EXPECT_EQ(cells::ReadSavedChannel(path), (cells::SavedChannel{42, 3, 1}));
    ASSERT_TRUE(cells::WriteSavedChannel(path, {0, 0, 0})) << "truncates";
    // A record of zeros is read back as a value, not taken for a missing one.
    EXPECT_EQ(cells::ReadSavedChannel(path), (cells::SavedChannel{0, 0, 0}));
    {
        // The inner block closes the stream, so the five bytes are in the file before it is read
        // again.
        std::ofstream shortFile(folder / "real_1_1", std::ios::binary | std::ios::trunc);
        shortFile.write("\x01\x02\x03\x04\x05", 5);
    }
    EXPECT_FALSE(cells::ReadSavedChannel(path).has_value());
    EXPECT_FALSE(cells::ReadSavedChannel((folder / "missing").wstring()).has_value());
    std::filesystem::remove_all(folder);
}

// ---- Menus and texts -------------------------------------------------------

menu_fragments::Context TestContext()
{
    menu_fragments::Context context;
    // Labels become the text id itself, such as T16054, so the expected menus need no language
    // file.
    context.text = T;
    return context;
}

// The starting facts for the menu tests, which change single fields of a copy. Channel 1 is "B",
// the entry expected to be ticked.
cells::RealPlayMenuFacts OpenLiveCell()
{
    cells::RealPlayMenuFacts facts;
    facts.isOpen = true;
    facts.vehicleExists = true;
    facts.hasPositioningDevice = true;
    facts.canTalkback = true;
    facts.canMonitor = true;
    facts.channelNames = {L"A", L"B"};
    facts.channel = 1;
    facts.mainStreamFlag = 1;
    facts.soundPrivilege = true;
    facts.captureCaption = L"Capture\tF8";
    return facts;
}

// Fixed entries in place of the ones the live menu takes from elsewhere. Each gets the cursor by
// reference, so the next entry follows it; the expected order talk, listen, record depends on
// that.
cells::BorrowedEntries Borrowed()
{
    return {[](CMenuManager& m, int& c) { m.InsertAt(c, {32821, L"talk"}); },
            [](CMenuManager& m, int& c) { m.InsertAt(c, {32869, L"listen"}); },
            [](CMenuManager& m, int& c) { m.InsertAt(c, {32880, L"record"}); }};
}

TEST(CellMenus, LiveCellMenu)
{
    const menu_fragments::Context context = TestContext();
    const Entries full = Made([&](CMenuManager& menu, int& cursor) {
        cells::BuildRealPlayMenu(menu, cursor, OpenLiveCell(), Borrowed(), context);
    });
    const Entries expected{E(32818, 16008),
                           E(32837, 84602),
                           E(32836, 84601),
                           Sub(82001, {{32972, L"A(T16054)", false}, {32973, L"B(T16055)", true}}),
                           kSep,
                           E(32819, 16011),
                           {32821, L"talk"},
                           {32869, L"listen"},
                           {32880, L"record"},
                           kSep,
                           {32820, L"Capture\tF8"}};
    EXPECT_EQ(full, expected);

    // The polling window's pane, sound on, no right to sound, no device.
    cells::RealPlayMenuFacts facts = OpenLiveCell();
    // The changes below add up from case to case. With sound on, command 32819 gives way to 32870,
    // and the groups that fall away take their separators with them.
    facts.paneMode = 4;
    facts.soundOn = true;
    facts.hasPositioningDevice = false;
    facts.canMonitor = false;
    EXPECT_EQ(Made([&](CMenuManager& m, int& c) { cells::BuildRealPlayMenu(m, c, facts, Borrowed(), context); }),
              (Entries{E(32818, 16008), E(32870, 16012), {32821, L"talk"}, kSep, {32820, L"Capture\tF8"}}));
    // soundOn is still set here, yet the sound entry is gone: the missing right outweighs the
    // state.
    facts.soundPrivilege = false;
    facts.vehicleExists = false;
    EXPECT_EQ(Made([&](CMenuManager& m, int& c) { cells::BuildRealPlayMenu(m, c, facts, Borrowed(), context); }),
              (Entries{E(32818, 16008), kSep, {32820, L"Capture\tF8"}}));
    // A closed cell gets no entries, although the capture caption and other facts are still filled
    // in.
    facts.isOpen = false;
    EXPECT_TRUE(Made([&](CMenuManager& m, int& c) { cells::BuildRealPlayMenu(m, c, facts, Borrowed(), context); })
                    .empty());
}

TEST(CellMenus, PollingMenus)
{
    const menu_fragments::Context context = TestContext();
    cells::RealPlayMenuFacts sound = OpenLiveCell();
    // soundOn stays off, as in the first live menu, so the 32870 entry expected below comes from
    // followSound.
    sound.followSound = true;
    const auto polling = [&](cells::PollingMenuFacts facts) {
        CMenuManager menu;
        int cursor = 0;
        cells::BuildPollingMenu(menu, cursor, facts, sound, context);
        return menu.GetItems();
    };
    const auto state = [&](cells::PollingMenuFacts facts) {
        CMenuManager menu;
        int cursor = 0;
        cells::BuildPollingStateMenu(menu, cursor, facts, context);
        return menu.GetItems();
    };
    // The first flag picks the label of command 32823: 16010 when set, 16009 when not. With the
    // third flag off as well there is no menu. In the state menu the second flag only changes the
    // label of 33295.
    EXPECT_EQ(polling({true, false, true}), (Entries{E(32823, 16010), E(32870, 16012), kSep, E(32820, 16013), kSep}));
    EXPECT_EQ(polling({false, false, true}), (Entries{E(32823, 16009)}));
    EXPECT_TRUE(polling({false, false, false}).empty());
    EXPECT_EQ(state({true, false, true}), (Entries{E(33295, 16141), E(32823, 16010), kSep}));
    EXPECT_EQ(state({true, true, true}), (Entries{E(33295, 16142), E(32823, 16010), kSep}));
    EXPECT_EQ(state({false, false, true}), (Entries{E(32823, 16009)}));
}

TEST(CellTexts, StreamFailuresAndInfoText)
{
    EXPECT_EQ(cells::StreamErrorTextId(-17), 16149);
    EXPECT_EQ(cells::StreamErrorTextId(-9), 16033);
    EXPECT_EQ(cells::StreamErrorTextId(-2), 16004);
    // 0 means there is no text for this code, so it must not be looked up as a text id.
    EXPECT_EQ(cells::StreamErrorTextId(-4), 0);
    // -17 and -2 are both codes that the real-play player posts to its cell, but only the first
    // makes the cell drop its channel.
    EXPECT_TRUE(cells::StreamErrorForgetsChannel(-17));
    EXPECT_FALSE(cells::StreamErrorForgetsChannel(-2));

    const cells::InfoTextRoute empty = cells::RouteInfoText(-1, L"Click to play", L"Polling: ");
    EXPECT_EQ(empty.info, L"");
    // setView tells an empty view text that clears the view from one that leaves it alone. Kind 3
    // clears it; kind 0, at the end, does not touch it.
    EXPECT_TRUE(empty.setView);
    EXPECT_EQ(empty.view, L"Click to play");
    const cells::InfoTextRoute pictures = cells::RouteInfoText(3, L"3/9", L"Polling: ");
    EXPECT_EQ(pictures.info, L"3/9");
    EXPECT_TRUE(pictures.setView);
    EXPECT_EQ(pictures.view, L"");
    EXPECT_EQ(cells::RouteInfoText(1, L"G", L"Polling: ").info, L"Polling: G");
    // Without a group name the prefix is left out too, so no bare "Polling: " appears.
    EXPECT_EQ(cells::RouteInfoText(1, L"", L"Polling: ").info, L"");
    EXPECT_EQ(cells::RouteInfoText(0, L"x", L"Polling: ").info, L"x");
    EXPECT_FALSE(cells::RouteInfoText(0, L"x", L"Polling: ").setView);
}

TEST(CellTexts, RefusalsAndTitles)
{
    const cells::TextSource text = [](int id) { return L"T" + std::to_wstring(id); };
    EXPECT_EQ(cells::VideoRefusedText(1, text), L"T82052,T82050");
    EXPECT_EQ(cells::VideoRefusedText(2, text), L"T82051,T82050");
    EXPECT_EQ(cells::VideoRefusedText(7, text), L"T82050");

    EXPECT_EQ(cells::CellTitle(L"G", true, L"Truck", L"CH1"), L" G - Truck - CH1");
    EXPECT_EQ(cells::CellTitle(L"", true, L"Truck", L"CH1"), L"Truck - CH1");
    // A vehicle without a channel name gives no title at all, not a half-finished "Truck - ".
    EXPECT_EQ(cells::CellTitle(L"", true, L"Truck", L""), L"");
    EXPECT_EQ(cells::CellTitle(L"G", false, L"", L""), L" G ");
    EXPECT_EQ(cells::CellTitle(L"", false, L"", L""), L"");
    // This and the progress text serve as the group part of CellTitle. "G(7 s/30 s)" passed
    // through it with a vehicle gives " G(7 s/30 s) - Truck - CH1", the form the polling player's
    // titles have.
    EXPECT_EQ(cells::PollingNoOnlineTitle(L"G", text), L"G[T16143]");
    EXPECT_EQ(cells::PollingProgressTitle(L"G", 7, 30), L"G(7 s/30 s)");
}

} // namespace cell_rules_test
