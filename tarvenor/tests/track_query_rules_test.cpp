// The track query's record decoding, per-device count rules and key text,
// without a server.
#include "platform/code_page.h"
#include "tarvenor/track/query/track_dev_counts.h"
#include "tarvenor/track/query/track_record_views.h"
#include "tarvenor/track/query/track_search.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

TrackDevCountEntry DevEntry(const char* id, int32_t flag, int32_t count)
{
    // The copy below never writes the last byte of the id, so for an overlong id the terminator
    // must come from the entry's own initial value.
    TrackDevCountEntry e;
    std::strncpy(e.szDevIDNO, id, sizeof(e.szDevIDNO) - 1);
    e.nFlag = flag;
    e.nCount = count;
    return e;
}

TEST(TrackQueryRecords, PositionsNeedTheirWholeRecordAndTextsAreCut)
{
    _tagVehiTrackRecord record{};
    std::memset(record.szName, 'N', sizeof(record.szName));       // no terminator
    std::memcpy(record.szDevIDNO, "D-1", 3);
    record.Gps.nLongitude = 113900000;
    // Ten bytes more than the record needs: a longer buffer is accepted and its tail ignored.
    std::vector<uint8_t> bytes(sizeof(record) + 10, 0xEE);
    std::memcpy(bytes.data(), &record, sizeof(record));

    TrackPointRecord out;
    // One byte short of the 144 the record takes. The buffer really is larger, so the refusal
    // rests on the length passed in alone.
    EXPECT_FALSE(DecodeTrackPointRecord(bytes.data(), 143, out));
    EXPECT_FALSE(DecodeTrackPointRecord(nullptr, 144, out));
    ASSERT_TRUE(DecodeTrackPointRecord(bytes.data(), bytes.size(), out));
    // The full field has no terminator, so the decoder gives up its last character for one and 31
    // remain.
    EXPECT_EQ(std::string(out.szName), std::string(31, 'N'));
    EXPECT_STREQ(out.szDevIDNO, "D-1");
    EXPECT_EQ(out.Gps.nLongitude, 113900000);

    TrackCountRecord count;
    const int32_t total = 42;
    EXPECT_FALSE(DecodeTrackCountRecord(&total, 3, count));
    ASSERT_TRUE(DecodeTrackCountRecord(&total, 4, count));
    EXPECT_EQ(count.nTotal, 42);
    // Four bytes carry just the total; the second value, which did not arrive, reads as 0.
    EXPECT_EQ(count.nValue2, 0);
}

TEST(TrackQueryRecords, PerDeviceEntriesAreOnlyThoseThatArrived)
{
    // The record is a 4-byte count followed by entries of 48 bytes. What comes out is the smaller
    // of the announced count and the number of whole entries received, and a negative count yields
    // none.
    struct Case {
        const char* name;
        int32_t announced;
        size_t entriesSent;
        size_t extraBytes;
        size_t expected;
    };
    const Case cases[] = {
        {"as announced", 2, 2, 0, 2},
        {"announced more than sent", 5, 2, 0, 2},
        {"a piece of an entry", 3, 1, 47, 1},
        {"sent more than announced", 1, 3, 0, 1},
        {"negative", -1, 2, 0, 0},
        {"none", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "a piece of an entry" this is 4 + 48 + 47 = 99 bytes, one short of a second entry.
        std::vector<uint8_t> bytes(4 + c.entriesSent * 48 + c.extraBytes, 0);
        std::memcpy(bytes.data(), &c.announced, 4);
        for (size_t i = 0; i < c.entriesSent; ++i) {
            _tagVehiTrackDevCount e{};
            // The letter and the count both follow from the position, so a skipped, shifted or
            // reordered entry would show in the checks below.
            e.szDevIDNO[0] = static_cast<char>('A' + i);
            e.nFlag = 1;
            e.nCount = static_cast<int32_t>(10 + i);
            std::memcpy(bytes.data() + 4 + i * 48, &e, sizeof(e));
        }
        std::vector<TrackDevCountEntry> out;
        // Decoding succeeds even with no usable entry; it fails where the count itself is
        // incomplete, as with the three bytes at the end.
        ASSERT_TRUE(DecodeTrackDevCountRecord(bytes.data(), bytes.size(), out));
        ASSERT_EQ(out.size(), c.expected);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].szDevIDNO[0], static_cast<char>('A' + i));
            EXPECT_EQ(out[i].nCount, static_cast<int32_t>(10 + i));
        }
    }
    std::vector<TrackDevCountEntry> out;
    const uint8_t three[3] = {1, 0, 0};
    EXPECT_FALSE(DecodeTrackDevCountRecord(three, sizeof(three), out));
}

TEST(TrackDevCounts, QueryDevicesMainDeviceAndExpectedTotal)
{
    // Flagged entries become the query devices in their order of arrival, and the largest count
    // among them names the main device. The total is the sum of their counts, but never less than
    // the old total.
    struct Case {
        const char* name;
        std::vector<TrackDevCountEntry> entries;
        int32_t oldTotal;
        std::vector<std::string> devices;
        bool setMain;
        std::string main;
        int32_t total;
    };
    // In the first case C has the largest count, 99, but flag 0, so it is neither device nor main
    // and the total is 10 + 30 = 40.
    const std::vector<Case> cases = {
        {"the device with most points is main",
         {DevEntry("A", 1, 10), DevEntry("B", 1, 30), DevEntry("C", 0, 99)}, 0, {"A", "B"}, true, "B", 40},
        {"the first of equal counts", {DevEntry("A", 1, 20), DevEntry("B", 1, 20)}, 0, {"A", "B"}, true, "A", 40},
        {"all flags 0: the first device alone", {DevEntry("A", 0, 5), DevEntry("B", 0, 9)}, 0, {"A"}, true, "A", 5},
        {"flagged devices of 0 points: the first entry is main",
         {DevEntry("A", 0, 3), DevEntry("B", 1, 0)}, 0, {"B"}, true, "A", 0},
        {"an older, larger total stays", {DevEntry("A", 1, 10)}, 50, {"A"}, true, "A", 50},
        {"no entries: main unchanged", {}, 7, {}, false, "", 7},
        {"totals saturate", {DevEntry("A", 1, INT_MAX), DevEntry("B", 1, INT_MAX)}, 0, {"A", "B"}, true, "A",
         INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackDevCountResult r = ApplyTrackDevCounts(c.entries, c.oldTotal);
        // Compared as a list and not a set, so the order of the devices is checked too.
        std::vector<std::string> ids;
        for (const TrackQueryDevice& d : r.devices)
            ids.push_back(d.devIdno);
        EXPECT_EQ(ids, c.devices);
        EXPECT_EQ(r.setMainDevice, c.setMain);
        EXPECT_EQ(r.mainDevice, c.main);
        EXPECT_EQ(r.expectedTotal, c.total);
    }
}

TEST(TrackSearchKey, UtfEightOnGenerationSevenElseTheLegacyCodePage)
{
    // The legacy conversion depends on this process-wide setting, so it must be made before the
    // keys are built. The same character takes three bytes in UTF-8 and two in GBK.
    ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
    const std::wstring name = L"\u4eac A12345";   // a plate with a Chinese province
    EXPECT_EQ(CTrackSearch::KeyBytes(name, true), "\xe4\xba\xac A12345");
    EXPECT_EQ(CTrackSearch::KeyBytes(name, false), "\xbe\xa9 A12345");
    // At most 259 bytes, never part of a character.
    const std::string longKey = CTrackSearch::KeyBytes(std::wstring(100, L'\u4eac'), true);
    // 100 characters of 3 bytes would need 300. In 259 bytes 86 whole characters fit, which is
    // 258; the last free byte stays unused because it could hold just a third of the next one.
    EXPECT_EQ(longKey.size(), 258u);
}

} // namespace
