// The record search page without a display: the location list and setting
// 167, the alarm lists, validation, the alarm match and class filter, the
// inspection cycle on the manual clock, and the result list's channels, row
// order, timeline hits, ranges and played copies.
#include "tarvenor/video/records/search_page/condition_rules.h"
#include "tarvenor/video/records/search_page/inspection_cycle.h"
#include "tarvenor/video/records/search_page/rec_demo_rules.h"
#include "tarvenor/video/records/search_page/rec_page_layout.h"
#include "tarvenor/video/records/search_page/result_rules.h"
#include "tarvenor/video/records/search_page/row_menu_rules.h"

#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rec_search_rules_test {

using namespace rec_condition;
using namespace rec_result;

std::vector<uint32_t> Items(const std::vector<LocationEntry>& entries)
{
    // Reduces the entries to their item data, so one comparison covers both the choice and the
    // order of the list.
    std::vector<uint32_t> out;
    for (const auto& e : entries)
        out.push_back(e.itemData);
    return out;
}

TEST(RecSearchRules, LocationListFollowsSetting167AndLogSwitch)
{
    // Each value packs two numbers: the high word is the file type and the low word the location.
    // Validate takes 0x10004 apart as type 1 at location 4.
    EXPECT_EQ(Items(LocationEntries(0, false)),
              (std::vector<uint32_t>{0x20001, 0x20003, 0x20002, 0x20004, 0x10001, 0x10002, 0x10004}));
    // The log entry is appended at the end, so switching it on does not shift the index of the
    // others.
    EXPECT_EQ(Items(LocationEntries(0, true)).back(), 0x40001u);
    // Recordings hidden: pictures and the log remain.
    EXPECT_EQ(Items(LocationEntries(0x10, true)), (std::vector<uint32_t>{0x10001, 0x10002, 0x10004, 0x40001}));
    // Device hidden: no device entries, no log either.
    EXPECT_EQ(Items(LocationEntries(0x1, true)), (std::vector<uint32_t>{0x20003, 0x20002, 0x20004, 0x10002, 0x10004}));
    const auto list = LocationEntries(0, false);
    EXPECT_EQ(SelectLocationIndex(list, 0x10002), 5);
    // A selection that is no longer listed falls back to index 0. With the device hidden, as in
    // the next check, that index holds 0x20003. An empty list gives -1, so callers must not index
    // with the result unchecked.
    EXPECT_EQ(SelectLocationIndex(list, 0x40001), 0);  // gone: 0x20001
    EXPECT_EQ(SelectLocationIndex(LocationEntries(0x1, false), 0x40001), 0);
    EXPECT_EQ(SelectLocationIndex({}, 0x20001), -1);
}

TEST(RecSearchRules, DeviceAlarmList)
{
    AlarmVehicleFacts none;
    // Default facts leave the four entries that do not depend on the vehicle: 0, 2, 3 and 15.
    const auto bare = DeviceAlarmList(true, false, none);
    ASSERT_EQ(bare.size(), 4u);
    EXPECT_EQ(bare[0].code, 0);
    EXPECT_EQ(bare[0].textId, 35008);
    EXPECT_EQ(bare[3].code, 15);

    AlarmVehicleFacts bus{true, 8, false, true, {L"Door", L"Brake"}};
    const auto full = DeviceAlarmList(true, true, bus);
    EXPECT_TRUE(full[1].protocol8Suffix);
    std::vector<int> codes;
    for (const auto& item : full)
        codes.push_back(item.code);
    // Code 11 occurs twice, so a code does not identify a row; the position does. The vehicle's
    // own names start at code 19, which is row 9 and carries "Door".
    EXPECT_EQ(codes, (std::vector<int>{0, 2, 3, 15, 11, 11, 9, 49, 155, 19, 20, 219}));
    EXPECT_EQ(full[9].text, L"Door");
    // A device of type 3 keeps the vehicle-independent entries only.
    bus.hasDeviceType3 = true;
    EXPECT_EQ(DeviceAlarmList(true, true, bus).size(), 4u);
    // Without setting 78.
    bus.hasDeviceType3 = false;
    // Without the setting the list is built differently: the named entries follow directly after
    // the first one. With default facts only that first entry is left.
    const auto plain = DeviceAlarmList(false, false, bus);
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_EQ(plain[1].code, 19);
    EXPECT_EQ(plain[4].code, 164);
    EXPECT_EQ(DeviceAlarmList(false, false, none).size(), 1u);

    // The arguments are the old index and the new count. Index 5 does not exist in a list of 4, so
    // the selection goes back to 0 instead of pointing past the end.
    EXPECT_EQ(KeepAlarmSelection(3, 8), 3);
    EXPECT_EQ(KeepAlarmSelection(5, 4), 0);
}

TEST(RecSearchRules, MatchAlarmByLocation)
{
    struct Case {
        int location, code, information;
        bool match;
    };
    // At location 1 the information is a bit mask: code 21 tests bit 21 - 10 = 11, and 18 * 65536
    // + 113 tests bit 18, its high word. Location 2 compares the full number. Location 4 compares
    // the low 16 bits, so 0x50009 matches 9. Code -1 matches nothing, even with all bits set.
    const Case cases[] = {
        {1, 0, 0, true},                  // all
        {3, 77, 0, true},                 // local: no filter
        {1, -1, -1, false},
        {1, 21, 1 << 11, true},           // 19..26 -> bit code - 10
        {1, 21, 1 << 10, false},
        {1, 2, 1, true},
        {1, 3, 1 << 3, true},
        {1, 9, 1 << 4, true},
        {1, 11, 1 << 1, true},
        {1, 11, 1 << 2, true},
        {1, 11, 1 << 3, false},
        {1, 15, 1 << 5, true},
        {1, 49, 1 << 8, true},
        {1, 155, 1 << 6, true},
        {1, 219, 1 << 7, true},
        {1, 18 * 65536 + 113, 1 << 18, true},
        {1, 21 * 65536 + 113, -1, false}, // sub-type outside 17..20
        {1, 164, -1, false},              // no bit for it
        {2, 18 * 65536 + 113, 18 * 65536 + 113, true},
        {2, 17 * 65536 + 113, 18 * 65536 + 113, false},
        {4, 9, 0x50009, true},            // low 16 bits
        {4, 9, 0x5000A, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchAlarm(c.location, c.code, c.information), c.match)
            << c.location << " " << c.code << " " << c.information;
}

_tagGPSFile File(const char* name, int day, int begin, int end, int channel = 0, int fileClass = 0)
{
    // The zeroed record keeps the name terminated, since strncpy stops one byte short. Channel and
    // class go to iValue308 and iFileType. Location 1 and "dev1" are the same for every file made
    // here.
    _tagGPSFile f{};
    std::strncpy(f.szFile, name, sizeof f.szFile - 1);
    f.iYear = 2026;
    f.iMonth = 12;
    f.iDay = day;
    f.iBegin = begin;
    f.iEnd = end;
    f.iValue308 = channel;
    f.iFileType = fileClass;
    f.iLocation = 1;
    std::strcpy(f.szDevIDNO, "dev1");
    return f;
}

TEST(RecSearchRules, ClassFilterAndEntry)
{
    _tagGPSFile alarm = File("a", 15, 0, 10, 0, 1);
    // Bit 11 is the one that code 21 stands for, so code 21 accepts this file and code 20, which
    // tests bit 10, does not.
    alarm.iAlarmKind = 1 << 11;
    const _tagGPSFile normal = File("n", 15, 0, 10, 0, 0);
    // The first argument is the wanted class, where -1 takes any. Class and alarm code must both
    // agree: class 1 refuses the normal file, and class 0 refuses the alarm even with code 0.
    EXPECT_TRUE(AcceptFile(-1, 1, 0, normal));
    EXPECT_TRUE(AcceptFile(-1, 1, 21, alarm));
    EXPECT_FALSE(AcceptFile(1, 1, 0, normal));
    EXPECT_TRUE(AcceptFile(1, 1, 21, alarm));
    EXPECT_FALSE(AcceptFile(1, 1, 20, alarm));
    EXPECT_FALSE(AcceptFile(0, 1, 0, alarm));

    // An empty device number keeps the one in the record; any other replaces it in the entry's
    // copy.
    const SearchFileEntry kept = MakeEntry(normal, 2, 1, "");
    EXPECT_STREQ(kept.file.szDevIDNO, "dev1");
    EXPECT_EQ(kept.fileType, 2);
    EXPECT_EQ(kept.location, 1);
    // Forty characters are cut to 31, which leaves the last byte of the field for the terminator.
    const SearchFileEntry replaced = MakeEntry(normal, 2, 1, std::string(40, 'x'));
    EXPECT_EQ(std::string(replaced.file.szDevIDNO), std::string(31, 'x'));
}

TEST(RecSearchRules, LocalSearchByVehicleNamesTheRecordersDevice)
{
    // Main device "V7", the local recorder writes for "D7".
    EXPECT_EQ(SearchDeviceIdno(3, L"V7", L"D7"), L"D7");
    EXPECT_EQ(SearchDeviceIdno(3, L"V7", L""), L"V7") << "no positioning device: the main one";
    // At the other locations the main device is used even though a second one is given; only
    // location 3 prefers it.
    for (int location : {1, 2, 4})
        EXPECT_EQ(SearchDeviceIdno(location, L"V7", L"D7"), L"V7") << location;
}

PlainRect R(int left, int top, int right, int bottom) { return PlainRect{left, top, right, bottom}; }

TEST(RecSearchRules, PageLayoutByEdition)
{
    using namespace rec_page;
    EXPECT_EQ(PageEditionOf(false, false), PageEdition::kPlain);
    // With both flags set the first one wins and the page is inset.
    EXPECT_EQ(PageEditionOf(true, true), PageEdition::kInset);
    EXPECT_EQ(PageEditionOf(false, true), PageEdition::kBand);

    // 1000 x 701: the list takes 210 (701 * 0.3, truncated) at the bottom.
    const PlainRect box = R(8, 4, 270, 120);
    // The box matters to the band edition only. 245 is the width of the condition pane, and the
    // list starts at 701 - 210 = 491, which is also where playback ends.
    const PageLayout plain = LayoutPage(PageEdition::kPlain, 1000, 701, 245, box);
    EXPECT_EQ(plain.condition, R(0, 0, 245, 701));
    EXPECT_EQ(plain.playback, R(245, 0, 1000, 491));
    EXPECT_EQ(plain.list, R(245, 491, 1000, 701));
    EXPECT_EQ(plain.band, PlainRect{});
    EXPECT_FALSE(plain.controlsFromFile);

    // This edition ignores the given 245. Its column is 300 wide, and playback starts at 305, 5
    // pixels after it.
    const PageLayout inset = LayoutPage(PageEdition::kInset, 1000, 701, 245, box);
    EXPECT_EQ(inset.condition, R(5, 5, 295, 696)) << "a 300-pixel column shrunk by 5 on every side";
    EXPECT_EQ(inset.playback, R(305, 0, 1000, 491));
    EXPECT_EQ(inset.list, R(305, 491, 1000, 701));
    EXPECT_TRUE(inset.controlsFromFile);
    EXPECT_EQ(inset.band, PlainRect{});

    const PageLayout band = LayoutPage(PageEdition::kBand, 1000, 701, 245, box);
    // The band takes the top 50 pixels of the left column and the condition pane starts right
    // below it. The buttons get the box's left edge and its width, 270 - 8 = 262.
    EXPECT_EQ(band.band, R(0, 0, 285, 50));
    EXPECT_EQ(band.bandButtonsLeft, 8);
    EXPECT_EQ(band.bandButtonsWidth, 262) << "the buttons line up with the device box";
    EXPECT_EQ(band.condition, R(0, 50, 285, 701));
    EXPECT_EQ(band.playback, R(285, 0, 1000, 491));
    EXPECT_EQ(band.list, R(285, 491, 1000, 701));
    EXPECT_TRUE(band.controlsFromFile);

    // Narrower than the pane: nothing gets a negative size.
    const PageLayout narrow = LayoutPage(PageEdition::kInset, 200, 8, 245, box);
    // Shrinking would put the bottom at 8 - 5 = 3, above the top at 5. It is held at the top, so
    // the height is 0 and not negative.
    EXPECT_EQ(narrow.condition, R(5, 5, 295, 5));
    EXPECT_EQ(narrow.playback.Width(), 0);
    // The plain edition limits its pane to the page: 200 wide instead of 245.
    EXPECT_EQ(LayoutPage(PageEdition::kPlain, 200, 100, 245, box).condition, R(0, 0, 200, 100));
}

TEST(RecSearchRules, DemoWaitsForTheVehicleSearchesOnceThenPlaysWhatItFound)
{
    using namespace rec_demo;
    // The rules keep the current step between calls, so the caller can pass the same facts on
    // every tick. An unmet condition returns kNone and leaves the step where it is.
    CRecDemoRules demo;
    EXPECT_EQ(demo.Next({0, false, 0}), Action::kNone) << "the fleet is not loaded yet";
    EXPECT_EQ(demo.Next({7, false, 0}), Action::kOpenPageAndSearch);
    EXPECT_EQ(demo.Next({7, true, 2}), Action::kNone) << "still searching";
    EXPECT_EQ(demo.Next({7, false, 3}), Action::kPlayAndDownload);
    EXPECT_EQ(demo.GetStep(), Step::kDone);
    EXPECT_EQ(demo.Next({7, false, 3}), Action::kNone) << "once only";

    CRecDemoRules empty;
    // Uses up the step that opens the page. The same facts then mean something else: the search
    // has ended with no rows.
    empty.Next({7, false, 0});
    EXPECT_EQ(empty.Next({7, false, 0}), Action::kNothingFound);

    const auto row = [](int fileType, int begin, int end) {
        SearchFileEntry entry{};
        entry.fileType = fileType;
        entry.file.iBegin = begin;
        entry.file.iEnd = end;
        return entry;
    };
    EXPECT_EQ(ChooseRow({}), -1);
    EXPECT_EQ(ChooseRow({row(1, 0, 10), row(4, 0, 10), row(2, 50, 50)}), -1) << "pictures, logs, empty files";
    // The two-hour recording comes first but is passed over for the 300-second one behind it, so
    // the order of the rows decides only among those that qualify.
    EXPECT_EQ(ChooseRow({row(1, 0, 10), row(2, 0, 7200), row(2, 100, 400)}), 2) << "one that plays at once";
    // 3601 s is one second too long, by the same limit that NeedsRange applies. With no short
    // recording left, the first one is taken.
    EXPECT_EQ(ChooseRow({row(2, 0, 7200), row(2, 0, 3601)}), 0) << "else the first recording";
}

TEST(RecSearchRules, ValidationTable)
{
    struct Case {
        const char* what;
        ValidationInput in;
        bool chooserGives;
        bool ok;
        int message;
        int chooserCalls;
    };
    // The value is 3600 seconds, so 10 * day is 10:00:00 and 11 * day is 11:00:00 within one day.
    const int day = 3600;
    // The number of chooser calls is part of each expectation: bad times and a forbidden location
    // are refused before anything is asked. A chooser that gives nothing fails with message 0, so
    // no text is shown after the user has cancelled.
    const Case cases[] = {
        {"same begin and end", {10 * day, 10 * day, 0x20001, false, false, false, false, true}, true, false, 27029, 0},
        {"end before begin", {11 * day, 10 * day, 0x20001, false, false, false, false, true}, true, false, 27029, 0},
        {"vehicle known", {0, 86399, 0x20001, false, false, false, false, true}, false, true, 0, 0},
        {"no vehicle, chooser gives one", {0, 86399, 0x20001, false, false, false, false, false}, true, true, 0, 1},
        {"no vehicle, none chosen", {0, 86399, 0x20001, false, false, false, false, false}, false, false, 0, 1},
        {"company on device", {0, 86399, 0x20001, true, true, false, false, false}, true, false, 27122, 0},
        {"company on local", {0, 86399, 0x20003, true, true, false, false, false}, true, false, 27122, 0},
        {"company on server", {0, 86399, 0x20002, true, true, false, false, false}, false, true, 0, 0},
        {"company not chosen", {0, 86399, 0x10004, true, false, false, false, false}, false, false, 0, 1},
        {"inspection without list", {0, 86399, 0x20001, false, false, true, false, true}, false, false, 0, 1},
        {"inspection with list", {0, 86399, 0x20001, false, false, true, true, false}, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        int calls = 0;
        // The chooser counts its calls through a reference to the local counter, which starts at 0
        // again for each case.
        const ValidationResult r = Validate(c.in, [&] {
            ++calls;
            return c.chooserGives;
        });
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.messageText, c.message) << c.what;
        EXPECT_EQ(calls, c.chooserCalls) << c.what;
    }
    // The empty chooser shows that this path is settled without asking. A company search clears
    // the device number, because no single device is meant.
    const ValidationResult company = Validate({0, 10, 0x10004, true, true}, {});
    EXPECT_TRUE(company.clearDeviceIdno);
    EXPECT_EQ(company.location, 4);
    EXPECT_EQ(company.fileType, 1);
    // Equal times fail and ask for the focus on the end time, the field to be corrected.
    EXPECT_TRUE(Validate({5, 5}, {}).focusEndTime);

    // A begin moved past the end pushes the end to 23:59:59; an end that is still later stays as
    // it is.
    EXPECT_EQ(EndSecondFor(SecondOfDay(10, 0, 0), SecondOfDay(9, 0, 0)), SecondOfDay(23, 59, 59));
    EXPECT_EQ(EndSecondFor(SecondOfDay(10, 0, 0), SecondOfDay(12, 0, 0)), SecondOfDay(12, 0, 0));
    // The interval is held between 5 and 999 seconds, so typed values outside are corrected and
    // not refused.
    EXPECT_EQ(ClampInspectionSeconds(2), 5);
    EXPECT_EQ(ClampInspectionSeconds(1200), 999);
}

TEST(RecSearchRules, InspectionOfThreeVehiclesOnTheManualClock)
{
    // Time moves only through Advance, so the waits of ten seconds are checked exactly and without
    // sleeping.
    platform::ScopedManualTicks clock(1000);
    CInspectionCycle cycle;
    cycle.SetVehicles({11, 12, 13});
    cycle.Begin();
    std::vector<int> searched;
    std::vector<std::wstring> labels;
    std::vector<std::wstring> waits;
    // The limit on turns ends the test if the cycle should never stop running.
    for (int turn = 0; turn < 10 && cycle.IsRunning(); ++turn) {
        ASSERT_TRUE(cycle.HasCurrent());
        searched.push_back(cycle.Current());
        cycle.SearchStarted();
        labels.push_back(InspectionLabel(L"V", cycle.Index(), 3, true, true, 0, L"s", L"busy"));
        // Advance comes before SearchStopped. The index therefore already names the next vehicle
        // during the wait, which is why the first waiting label reads 2 / 3.
        cycle.Advance();  // the search reports its end
        // SearchStopped returns true when another vehicle is left and starts the wait. After the
        // third search it returns false and the cycle ends, so there are three searches but only
        // two waits.
        if (cycle.SearchStopped()) {
            EXPECT_TRUE(cycle.IsWaiting());
            EXPECT_EQ(cycle.SecondsLeft(10), 10);
            clock.Advance(4500);
            // After 4500 ms, 5.5 s of the 10 remain and are rounded up to 6, so the countdown
            // shows 0 only when the wait is over.
            EXPECT_EQ(cycle.SecondsLeft(10), 6);
            waits.push_back(InspectionLabel(L"V", cycle.Index(), 3, true, false, cycle.SecondsLeft(10), L"s", L"busy"));
            clock.Advance(5500);
            EXPECT_EQ(cycle.SecondsLeft(10), 0);
        }
    }
    EXPECT_EQ(searched, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"V (1 / 3)  busy", L"V (2 / 3)  busy", L"V (3 / 3)  busy"}));
    EXPECT_EQ(waits, (std::vector<std::wstring>{L"V (2 / 3)  6 (s)", L"V (3 / 3)  6 (s)"}));
    EXPECT_FALSE(cycle.IsRunning());
    // The index is back at 0, ready for another run.
    EXPECT_EQ(cycle.Index(), 0);
    EXPECT_EQ(InspectionLabel(L"V", 1, 3, true, false, 6, L"s", L"busy"), L"V (2 / 3)  6 (s)");
    // The count of the label is the index plus one. With the first flag false the part behind it
    // is left out, and an index past the last vehicle, 3 of 3, gives an empty label.
    EXPECT_EQ(InspectionLabel(L"V", 1, 3, false, false, 6, L"s", L"busy"), L"V (2 / 3)");
    EXPECT_EQ(InspectionLabel(L"V", 3, 3, true, false, 6, L"s", L"busy"), L"");
}

TEST(RecSearchRules, ChannelsOfAFile)
{
    // The device is known and has 4 channels, the number used when a file stands for all of them.
    ChannelFacts facts{true, false, false, false, 4};
    _tagGPSFile f = File("x", 15, 0, 10, 2);
    EXPECT_EQ(GetFileChannels(f, facts), (std::vector<int>{2}));
    EXPECT_TRUE(GetFileChannels(f, ChannelFacts{}).empty());  // device unknown
    // Bits 1 and 3 are set, giving channels 1 and 3. A mask other than zero takes precedence over
    // the channel 2 in iValue308.
    f.iValue248 = 0b1010;
    EXPECT_EQ(GetFileChannels(f, facts), (std::vector<int>{1, 3}));
    f.iValue248 = 0;
    // 98 stands for all channels and is expanded to 0 to 3. At location 2 the same number is
    // returned unchanged.
    f.iValue308 = 98;
    EXPECT_EQ(GetFileChannels(f, facts), (std::vector<int>{0, 1, 2, 3}));
    f.iLocation = 2;
    EXPECT_EQ(GetFileChannels(f, facts), (std::vector<int>{98}));
    f.iLocation = 1;

    facts.nameMask = true;
    // The mask is now read from the file name: counted from the last separator, characters 21 and
    // 22 are hex digits. "0A" is 0b1010, channels 1 and 3.
    std::strcpy(f.szFile, "D:\\rec\\H01234567-abcdefghij0A.MDV");
    EXPECT_EQ(GetFileChannels(f, facts), (std::vector<int>{1, 3}));
    std::strcpy(f.szFile, "/rec/H01234567-abcdefghijFF.mdvx");
    // "FF" gives eight channels although the device has 4, so the mask from the name is not
    // limited by that count. The longer ending .mdvx is accepted too.
    EXPECT_EQ(GetFileChannels(f, facts).size(), 8u);
    std::strcpy(f.szFile, "H01234567-abcdefghij0A.MDV");  // no separator
    EXPECT_TRUE(GetFileChannels(f, facts).empty());
    std::strcpy(f.szFile, "/a/H01234567-0A.mdv");         // too short for 21 and 22
    EXPECT_TRUE(GetFileChannels(f, facts).empty());
    std::strcpy(f.szFile, "/a/H01234567-abcdefghij0a.mdv"); // lower-case digit counts 0
    EXPECT_TRUE(GetFileChannels(f, facts).empty());
    // The two digits stand where the accepted names have them, yet with the second dash and the
    // .avi ending no channel is returned.
    std::strcpy(f.szFile, "/a/H01234567--abcdefghi0A.avi");
    EXPECT_TRUE(GetFileChannels(f, facts).empty());
    // A name filling all 242 bytes without a terminator is read within them.
    std::memset(f.szFile, 'A', sizeof f.szFile);
    EXPECT_TRUE(GetFileChannels(f, facts).empty());

    // With this flag iValue308 itself is a mask: 0b110 is bits 1 and 2. The channel 5 monitor then
    // suppresses the channels altogether.
    facts.nameMask = false;
    facts.channelMask = true;
    f.iValue308 = 0b110;
    EXPECT_EQ(GetFileChannels(f, facts), (std::vector<int>{1, 2}));
    facts.channel5Monitor = true;
    EXPECT_TRUE(GetFileChannels(f, facts).empty());
}

TEST(RecSearchRules, ChannelTexts)
{
    const std::vector<std::wstring> vehicle{L"CH1", L"CH2", L"CH3"};
    // Channel 5 has no name in a list of three and is skipped, so there can be fewer names than
    // channels.
    const auto names = ChannelNames({0, 1, 2, 5}, vehicle);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"CH1", L"CH2", L"CH3"}));
    // The single word needs both the flag and channel 98; otherwise the names are joined with
    // commas.
    EXPECT_EQ(ChannelText(names, 3, true, 98, L"All"), L"All");
    EXPECT_EQ(ChannelText(names, 3, false, 98, L"All"), L"CH1,CH2,CH3");
    EXPECT_EQ(ChannelText(ChannelNames({2}, vehicle), 3, true, 2, L"All"), L"CH3");
}

TEST(RecSearchRules, RowsSortByDayThenBeginKeepingArrival)
{
    std::vector<RowKey> rows;
    std::vector<int> arrival;
    const int input[][3] = {{15, 500, 1}, {15, 100, 2}, {14, 900, 3}, {15, 100, 4}, {16, 0, 5}, {15, 300, 6}};
    for (const auto& in : input) {
        const RowKey key{20261200 + in[0], in[1]};
        // The position lies after rows with an equal key. Inputs 2 and 4 share day 15 and begin
        // 100, and 4 lands behind 2, so files found first stay first.
        const size_t at = InsertPosition(rows, key);
        rows.insert(rows.begin() + static_cast<long>(at), key);
        // Both vectors receive the insertion at the same place, which keeps arrival parallel to
        // rows.
        arrival.insert(arrival.begin() + static_cast<long>(at), in[2]);
    }
    EXPECT_EQ(arrival, (std::vector<int>{3, 2, 4, 6, 1, 5}));
}

TEST(RecSearchRules, ColumnsAndTimeline)
{
    SearchFileEntry e = MakeEntry(File("/a/b;2", 15, 3600, 7261), 2, 1, "");
    EXPECT_EQ(TimeColumn(e), L"2026-12-15  01:00:00 - 02:01:01");
    // The flag cuts the name at the semicolon, which hides the channel suffix that PlayCopy
    // appends.
    EXPECT_EQ(FileNameColumn(e.file, true), L"/a/b");
    EXPECT_EQ(FileNameColumn(e.file, false), L"/a/b;2");
    EXPECT_TRUE(OnTimeline(e, 2026, 12, 15));
    EXPECT_FALSE(OnTimeline(e, 2026, 12, 14));
    // As a picture the same entry shows only its begin time and disappears from the timeline.
    e.fileType = 1;
    EXPECT_EQ(TimeColumn(e), L"01:00:00");
    EXPECT_FALSE(OnTimeline(e, 2026, 12, 15));
    EXPECT_EQ(LocationTextId(0), 27063);
    EXPECT_EQ(LocationTextId(4), 27078);

    // Reads back what TimeColumn writes: the date once, then two times. The single time of a
    // picture does not parse, so callers must check the result.
    const auto parsed = ParseTimeRange(L"2026-12-15  01:00:00 - 02:01:01");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (std::array<int, 9>{2026, 12, 15, 1, 0, 0, 2, 1, 1}));
    EXPECT_FALSE(ParseTimeRange(L"01:00:00"));
}

TEST(RecSearchRules, RangesAndTimelineHits)
{
    // Exactly one hour still plays directly; one second more asks for a range.
    EXPECT_FALSE(NeedsRange(File("a", 15, 0, 3600)));
    EXPECT_TRUE(NeedsRange(File("a", 15, 0, 3601)));

    const std::vector<TimelineRow> rows{{100, 200, {0, 1}}, {150, 400, {2}}, {300, 500, {1}}};
    // The rows hold begin, end and channels. Second 199 lies 99 s into row 0, which gives 99000
    // ms.
    const auto before = FindTimelineHit(rows, 199, 1);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->row, 0u);
    EXPECT_EQ(before->startMs, 99000);
    EXPECT_FALSE(FindTimelineHit(rows, 200, 1));  // exactly the end
    // The begin belongs to the row and the end does not, so rows that follow each other never both
    // claim the second between them.
    const auto atBegin = FindTimelineHit(rows, 150, 2);
    ASSERT_TRUE(atBegin);
    EXPECT_EQ(atBegin->startMs, 0);
    // Rows 1 and 2 both cover second 350, but only row 2 has channel 1.
    EXPECT_EQ(FindTimelineHit(rows, 350, 1)->row, 2u);
    EXPECT_EQ(SegmentStartMs(36000, 35880), 120000);
}

TEST(RecSearchRules, PlayedCopyCarriesTheSuffixWithinTheName)
{
    SearchFileEntry e = MakeEntry(File("/rec/file", 15, 0, 10), 2, 1, "");
    // The suffix needs the first flag set, the second clear and location 1. Each of the three
    // checks below changes one of these and gets the plain name.
    const SearchFileEntry copy = PlayCopy(e, 3, true, false);
    EXPECT_STREQ(copy.file.szFile, "/rec/file;3");
    EXPECT_STREQ(e.file.szFile, "/rec/file");  // the listed entry keeps its name
    EXPECT_STREQ(PlayCopy(e, 3, true, true).file.szFile, "/rec/file");
    EXPECT_STREQ(PlayCopy(e, 3, false, false).file.szFile, "/rec/file");
    e.location = 2;
    EXPECT_STREQ(PlayCopy(e, 3, true, false).file.szFile, "/rec/file");

    // A full name takes no suffix, and nothing is written past its bytes.
    _tagGPSFile full{};
    std::memset(full.szFile, 'n', sizeof full.szFile - 1);
    // A marker in the field behind the name: had the refused append written past the end, the
    // value would have changed.
    full.ucValue242 = 0x5A;
    EXPECT_FALSE(AppendToName(full, "-re"));
    EXPECT_EQ(full.ucValue242, 0x5A);
    _tagGPSFile almost{};
    // The longest name that still fits: three free bytes take "-re" and the last byte remains the
    // terminator.
    std::memset(almost.szFile, 'n', sizeof almost.szFile - 4);
    EXPECT_TRUE(AppendToName(almost, "-re"));
    EXPECT_EQ(std::strlen(almost.szFile), sizeof almost.szFile - 1);
}

// Commands of a menu, a submenu as its caption's text id and then its commands.
std::vector<int> Commands(const std::vector<PopupMenuItem>& items)
{
    std::vector<int> out;
    for (const PopupMenuItem& item : items) {
        if (item.submenu.empty()) {
            out.push_back(item.command);
            continue;
        }
        // Captions are negated so that a text id in the flat list cannot be taken for a command.
        out.push_back(-item.textId);
        for (const PopupMenuItem& sub : item.submenu)
            out.push_back(sub.command);
    }
    return out;
}

TEST(RecSearchRules, RowMenus)
{
    using rec_menu::RowFacts;
    struct Case {
        const char* what;
        RowFacts facts;
        std::vector<int> commands;
    };
    // The facts start with local, file type and channel count. Recordings with several channels
    // get submenus counting up from 33267 and 32972, while a picture with 3 channels keeps the
    // flat menu. The channel 5 monitor drops the first submenu, and smooth adds 33123 or a third
    // submenu.
    const Case cases[] = {
        {"local file", {true, 2, 1}, {32861, 32859}},
        {"log file", {false, 4, 0}, {32863, 33308}},
        {"one channel", {false, 2, 1}, {32863, 33308, 32862}},
        {"picture", {false, 1, 3}, {32863, 33308, 32862}},
        {"three channels", {false, 2, 3},
         {-27052, 33267, 33268, 33269, 33283, 33308, -27051, 32972, 32973, 32974}},
        {"channel 5 monitor", {false, 2, 2, true}, {33283, 33308, -27051, 32972, 32973}},
        {"smooth, one channel", {false, 2, 1, false, true}, {32863, 33308, 32862, 33123}},
        {"smooth, two channels", {false, 2, 2, false, true},
         {-27052, 33267, 33268, 33283, 33308, -27051, 32972, 32973, -27096, 33140, 33141}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Commands(rec_menu::RowMenu(c.facts)), c.commands) << c.what;
}

} // namespace rec_search_rules_test
