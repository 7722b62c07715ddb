// The alarm linkage windows' rules: a link shown as control values and read
// back, the checks before storing, the title, the grid cells and the shield.
#include "tarvenor/alarm/linkage/alarm_link_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace alarm_link_rules_test {

using namespace alarm_link;

// Sample record shared by the tests below. Each channel mask has one bit per channel: 0xFFF is
// channels 1 to 12, 0x3 channels 1 and 2, and 0x21 (bits 0 and 5) channels 1 and 6. The snapshot
// switch stays off although snapshot values are filled in, and 0x80, nReserve and unused[0] are
// set so that a lost byte shows up in a comparison.
_tagArmActionLink SampleLink()
{
    _tagArmActionLink link{};
    link.nVehicleID = 7;
    link.nAlarmType = 11;
    link.nTimeEnable = 1;
    link.nBeginSecond = 3600;
    link.nEndSecond = 7200;
    link.item.cAction = ARM_ACTION_PREVIEW | ARM_ACTION_SOUND | ARM_ACTION_RECORD | 0x80;
    link.item.uPreviewChannels = 0xFFF;
    link.item.uSnapshotChannels = 0x3;
    link.item.uRecordChannels = 0x21;
    std::strcpy(link.item.szSoundFile, "Siren.wav");
    link.item.nSoundCount = 2;
    link.item.sRecordSeconds = 60;
    link.item.sPreviewCloseSeconds = 30;
    link.item.sSnapshotCount = 4;
    link.item.sSnapshotInterval = 2;
    link.item.nReserve = 0x12345678;
    link.item.unused[0] = 0xAB;
    return link;
}

TEST(AlarmLinkRulesTest, SnapshotCountAndIntervalFallBackOutsideTheirRanges)
{
    // The second argument is the upper limit of the count. A stored value above it, or 0, is shown
    // as 3 and not cut to the limit, while the limit itself is still accepted.
    EXPECT_EQ(ShownSnapshotCount(12, 10), 3); // setting 95 = 10, stored 12
    EXPECT_EQ(ShownSnapshotCount(10, 10), 10);
    EXPECT_EQ(ShownSnapshotCount(0, 15), 3);
    // The interval has a fixed upper limit of 30; 31 and 0 both fall back to 5.
    EXPECT_EQ(ShownSnapshotInterval(31), 5);
    EXPECT_EQ(ShownSnapshotInterval(0), 5);
    EXPECT_EQ(ShownSnapshotInterval(30), 30);

    _tagArmActionLink link = SampleLink();
    link.item.sSnapshotCount = 12;
    // ShowLink applies the same fallback: 4 is the vehicle's channel count and 10 the snapshot
    // limit, so the stored 12 appears as 3.
    EXPECT_EQ(ShowLink(link, 4, 10).snapshotCount, L"3");
}

TEST(AlarmLinkRulesTest, FourChannelsLeaveHigherBoxesUntickedAndUnstored)
{
    const LinkControls shown = ShowLink(SampleLink(), 4, 15);
    EXPECT_EQ(EnabledChannelBoxes(4), 4);
    for (int i = 0; i < kChannelBoxes; ++i) {
        // The stored mask 0xFFF covers twelve channels, so only the channel count of 4 can leave
        // boxes 5 to 12 unticked.
        EXPECT_EQ(shown.video[i], i < 4) << i;
        EXPECT_FALSE(shown.records[i] && i >= 4) << i;
    }
    EXPECT_TRUE(shown.records[0]);
    EXPECT_FALSE(shown.records[5]); // bit 5 set, channel 6 does not exist
    LinkControls edited = shown;
    // Ticks even the boxes past channel 4, to show that BuildLink limits the mask itself and does
    // not rely on the window disabling them: twelve ticks become 0xF. The record mask 0x21 loses
    // bit 5 in the same way and becomes 0x1.
    edited.video.fill(true);
    const _tagArmActionLink built = BuildLink(SampleLink(), edited, 4);
    EXPECT_EQ(built.item.uPreviewChannels, 0xFu);
    EXPECT_EQ(built.item.uRecordChannels, 0x1u);
    // A vehicle with more channels than boxes is capped at the box count. All 32 bits shown and
    // read back with 20 channels leave 0xFFF, the twelve boxes.
    EXPECT_EQ(EnabledChannelBoxes(20), kChannelBoxes);
    EXPECT_EQ(TicksToMask(MaskToTicks(0xFFFFFFFF, 20), 20), 0xFFFu);
}

TEST(AlarmLinkRulesTest, ShownLinkBuildsBackTheSameRecord)
{
    const _tagArmActionLink link = SampleLink();
    // Twelve channels let every channel bit of the sample survive; with 4 the record mask would
    // come back as 0x1 and the comparison below would fail.
    const LinkControls shown = ShowLink(link, 12, 15);
    EXPECT_TRUE(shown.openVideo);
    EXPECT_TRUE(shown.sound);
    EXPECT_FALSE(shown.snapshot);
    EXPECT_EQ(shown.soundFile, L"Siren.wav");
    EXPECT_EQ(shown.playCount, L"2");
    EXPECT_FALSE(Validate(shown, 15).has_value());
    const _tagArmActionLink built = BuildLink(link, shown, 12);
    // Bytes the window does not edit come back as delivered; the stream type is 0.
    _tagArmActionLink expected = link;
    expected.item.cStreamType = 0;
    // Compares the whole record, so bit 0x80, nReserve and unused[0] must have been carried over
    // from the link passed to BuildLink.
    EXPECT_EQ(std::memcmp(&built, &expected, sizeof built), 0);
}

TEST(AlarmLinkRulesTest, ChecksStopAtTheFirstFailureInOrder)
{
    // Passes every check with a snapshot limit of 15, as the previous test shows, so a failure
    // below comes from the case's own edit.
    const LinkControls good = ShowLink(SampleLink(), 12, 15);
    struct Case {
        const char* name;
        void (*edit)(LinkControls&);
        int textId;
        Field focus;
        // The first number is how many arguments the message takes; the others are the expected
        // arg1 and arg2, here the lower and upper bound of the range.
        int args[3];
    };
    // Two cases also pin down the order and reach of the checks. An empty play count fails even
    // with sound off, and a missing sound file is reported before the bad 20 recording seconds set
    // in the same edit. Closing seconds need autoClose switched on first, because the sample has
    // it off.
    const Case cases[] = {
        {"empty play count", [](LinkControls& c) { c.playCount.clear(); c.sound = false; }, 30021, Field::PlayCount, {0}},
        {"no sound file", [](LinkControls& c) { c.soundFile.clear(); c.recordSeconds = L"20"; }, 30052,
         Field::SoundFile, {0}},
        {"play count 11", [](LinkControls& c) { c.playCount = L"11"; }, 30021, Field::PlayCount, {0}},
        {"recording 20", [](LinkControls& c) { c.recordSeconds = L"20"; }, 30033, Field::RecordSeconds, {2, 30, 1800}},
        {"close 4", [](LinkControls& c) { c.autoClose = true; c.closeSeconds = L"4"; }, 39030, Field::CloseSeconds,
         {2, 5, 1800}},
        {"snapshot count 16", [](LinkControls& c) { c.snapshotCount = L"16"; }, 84702, Field::SnapshotCount,
         {1, 15, 0}},
        {"interval 0", [](LinkControls& c) { c.snapshotInterval = L"0"; }, 84703, Field::SnapshotInterval, {0}},
        {"end before start", [](LinkControls& c) { c.endSecond = c.beginSecond - 1; }, 30026, Field::EndTime, {0}},
    };
    for (const Case& c : cases) {
        LinkControls controls = good;
        c.edit(controls);
        const auto error = Validate(controls, 15);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->textId, c.textId) << c.name;
        EXPECT_EQ(error->focus, c.focus) << c.name;
        EXPECT_EQ(error->argCount, c.args[0]) << c.name;
        // Arguments are compared only as far as the message takes them; the remaining numbers of a
        // case are filler.
        if (c.args[0] > 0) {
            EXPECT_EQ(error->arg1, c.args[1]) << c.name;
        }
        if (c.args[0] > 1) {
            EXPECT_EQ(error->arg2, c.args[2]) << c.name;
        }
    }
    // Off switches skip their checks; the snapshot numbers are checked anyway.
    LinkControls off = good;
    // With sound and record off, the empty file name and the 20 seconds, below the minimum of 30,
    // are both accepted.
    off.sound = off.record = false;
    off.soundFile.clear();
    off.recordSeconds = L"20";
    EXPECT_FALSE(Validate(off, 15).has_value());
    off.snapshot = false;
    off.snapshotCount = L"0";
    ASSERT_TRUE(Validate(off, 15).has_value());
    EXPECT_EQ(Validate(off, 15)->textId, 84702);
}

TEST(AlarmLinkRulesTest, TitleNamesVehicleAndType)
{
    const std::wstring vehicle = L"Truck 7";
    const std::wstring type = L"Overspeed";
    // The type is appended in brackets only behind a vehicle name; without a vehicle the title
    // stays bare even if the type is known.
    EXPECT_EQ(Title(L"Alarm linkage", &vehicle, &type), L"Alarm linkage ---- Truck 7(Overspeed)");
    EXPECT_EQ(Title(L"Alarm linkage", &vehicle, nullptr), L"Alarm linkage ---- Truck 7");
    EXPECT_EQ(Title(L"Alarm linkage", nullptr, &type), L"Alarm linkage");
}

TEST(AlarmLinkRulesTest, CopiesDifferOnlyInTheVehicle)
{
    const _tagArmActionLink link = SampleLink();
    const auto copies = CopiesFor(link, {3, 4, 5});
    ASSERT_EQ(copies.size(), 3u);
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i].nVehicleID, static_cast<int>(3 + i));
        // Compares everything behind the vehicle id. The length is right only while nVehicleID is
        // the first field and nAlarmType follows it directly.
        EXPECT_EQ(std::memcmp(&copies[i].nAlarmType, &link.nAlarmType, sizeof link - sizeof link.nVehicleID), 0);
    }
}

TEST(AlarmLinkRulesTest, SoundNameIsCutToThirtyOneCharacters)
{
    _tagArmActionItemEx item{};
    // Fills the field without a terminator, so the string comparison holds only if SetSoundFile
    // writes its own after 31 characters.
    std::memset(item.szSoundFile, 'x', sizeof item.szSoundFile);
    SetSoundFile(item, std::wstring(40, L'a'));
    EXPECT_EQ(std::string(item.szSoundFile), std::string(31, 'a'));
    // The lookup ignores case and returns the position in the list, or -1 if the name is missing.
    EXPECT_EQ(FindChoice({L" ", L"siren.WAV"}, L"SIREN.wav"), 1);
    EXPECT_EQ(FindChoice({L" "}, L"none.wav"), -1);
}

TEST(AlarmLinkRulesTest, GridRowShowsTheItemAndReadsItBack)
{
    _tagArmActionItemEx item = SampleLink().item;
    item.sSnapshotCount = 20;
    item.nSoundCount = 0;
    item.sRecordSeconds = 20;
    const auto sounds = SoundChoices({L"siren.wav", L"bell.wav"});
    // Out-of-range numbers are replaced when the row is built: snapshot count 20 shows 3, play
    // count 0 shows 3 and 20 recording seconds show 30.
    GridRow row = RowFromItem(item, sounds, true);
    EXPECT_EQ(row.text[kColSnapshotCount], L"3");
    EXPECT_EQ(row.text[kColSnapshotInterval], L"2");
    // The stored name is Siren.wav; the cell takes the spelling of the matching choice, and
    // reading the row back stores that spelling.
    EXPECT_EQ(row.text[kColSoundFile], L"siren.wav");
    EXPECT_EQ(row.text[kColPlayCount], L"3");
    EXPECT_EQ(row.text[kColRecordSeconds], L"30");
    EXPECT_EQ(row.text[kColCloseSeconds], L"0"); // switch 0x20 off
    EXPECT_EQ(row.check[kColOpenVideo], 1);
    EXPECT_EQ(row.check[kColSnapshot], 0);
    EXPECT_EQ(row.check[kColSound], 1);
    EXPECT_EQ(row.check[kColRecord], 1);
    EXPECT_EQ(row.check[kColEnabled], 1);
    // Snapshot mask 0x3 ticks channels 1 and 2, so the third channel column is off.
    EXPECT_EQ(row.check[kColSnapshotChannel1 + 1], 1);
    EXPECT_EQ(row.check[kColSnapshotChannel1 + 2], 0);
    // A text column has no tick state and reports -1.
    EXPECT_EQ(row.check[kColSoundFile], -1);

    // Saving stores what the cells show: the count 20 becomes 3.
    _tagArmActionItemEx read = item;
    ReadRowIntoItem(row, read);
    EXPECT_EQ(read.sSnapshotCount, 3);
    EXPECT_EQ(read.nSoundCount, 3);
    EXPECT_EQ(read.sRecordSeconds, 30);
    EXPECT_EQ(std::string(read.szSoundFile), "siren.wav");
    EXPECT_EQ(read.uPreviewChannels, 0xFFFu); // channels past 4 stay as stored

    // Column 19: a close time sets switch 0x20, "0" clears it.
    row.text[kColCloseSeconds] = L"90";
    row.check[kColOpenVideo] = 0;
    row.check[kColVideoChannel1] = 0;
    ReadRowIntoItem(row, read);
    EXPECT_EQ(read.cAction & ARM_ACTION_AUTO_CLOSE, ARM_ACTION_AUTO_CLOSE);
    EXPECT_EQ(read.cAction & ARM_ACTION_PREVIEW, 0);
    // Only the bit of the cleared column changes: 0xFFF without channel 1 is 0xFFE. Unlike
    // BuildLink with four channels, the grid keeps the higher bits.
    EXPECT_EQ(read.uPreviewChannels, 0xFFEu);
    EXPECT_EQ(read.sPreviewCloseSeconds, 90);
    EXPECT_EQ(RowFromItem(read, sounds, true).text[kColCloseSeconds], L"90");
    row.text[kColCloseSeconds] = L"0";
    ReadRowIntoItem(row, read);
    EXPECT_EQ(read.cAction & ARM_ACTION_AUTO_CLOSE, 0);
    EXPECT_EQ(read.cAction & 0x80, 0x80); // a bit the grid does not show stays
}

TEST(AlarmLinkRulesTest, ShieldHoldsTheUntickedTypes)
{
    // The value 65649 does not fit in 16 bits, so the list must carry types as 32-bit numbers.
    EXPECT_EQ(ShieldTypes({{11, true}, {14, false}, {65649, false}}), (std::vector<int32_t>{14, 65649}));
    EXPECT_TRUE(ShieldTypes({{11, true}}).empty());
    const auto headers = GridHeaders();
    EXPECT_EQ(headers[kColPlayCount].textId, 30013);
    EXPECT_EQ(headers[kColPlayCount].secondTextId, 30009);
    // Channel headers carry a channel number counted from 1, so the fourth video column has number
    // 4.
    EXPECT_EQ(headers[kColVideoChannel1 + 3].number, 4);
    EXPECT_EQ(PlayCountChoices().front(), L"1");
    EXPECT_EQ(PlayCountChoices().back(), L"10");
}

} // namespace alarm_link_rules_test
