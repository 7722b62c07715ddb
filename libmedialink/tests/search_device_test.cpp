// The device record search against the loopback server: the request block,
// the delivery of found files once per name, the item dates and refusals.
#include "media_session_fixture.h"

#include "base/search_records.h"
#include "libmedialink/search/search_item.h"
#include "tools/platform-sim/data_listener.h"

#include <cstring>
#include <string>

using namespace media_test;

namespace {

// Collects copies of the delivered files. The object passes itself as the user pointer, and the
// mutex guards the list because Count may poll while a search is still delivering.
struct FoundFiles {
    std::mutex mutex;
    std::vector<_tagGPSFile> files;
    static void Callback(const _tagGPSFile* file, void* user)
    {
        auto* self = static_cast<FoundFiles*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->files.push_back(*file);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return files.size();
    }
};

// Keeps the whole history of messages, so Has finds a pair even when later messages have followed
// it.
struct RecvMsgs {
    std::mutex mutex;
    std::vector<std::pair<int, int>> messages;
    static void Callback(int kind, int code, void* user)
    {
        auto* self = static_cast<RecvMsgs*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->messages.emplace_back(kind, code);
    }
    bool Has(int kind, int code)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::find(messages.begin(), messages.end(), std::make_pair(kind, code)) != messages.end();
    }
};

// Builds the raw bytes of one item as the loopback server sends them. The zeroed item keeps the
// name terminated after strncpy and leaves the device id empty, which the first test relies on.
// The year is a single byte counted from 2000.
std::vector<uint8_t> SrchItemBytes(const char* name, uint8_t year, uint8_t month, uint8_t day, int32_t length)
{
    _tagSrchFileItem item{};
    std::strncpy(item.szFile, name, sizeof(item.szFile) - 1);
    item.ucYear = year;
    item.ucMonth = month;
    item.ucDay = day;
    item.iBegin = 3600;
    item.iEnd = 7200;
    item.iFileLen = length;
    item.iFileType = 1;
    std::vector<uint8_t> bytes(sizeof(item));
    std::memcpy(bytes.data(), &item, sizeof(item));
    return bytes;
}

// A handle from Open holds raw pointers to m_found and m_recv, so each test closes its handles
// before the fixture goes away.
class SearchDeviceTest : public MediaSimFixture {
protected:
    MEDIALINK_HANDLE Open(const char* devId)
    {
        MEDIALINK_HANDLE handle = nullptr;
        // Kind 1 is the device search; the selector 3 comes back in the request block. This is
        // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(MEDIALINK_SFOpenSrchFile(&handle, devId, 1, 3), 0);
        MEDIALINK_SFSetSearchFileCB(handle, &m_found, &FoundFiles::Callback);
        MEDIALINK_SFSetSearchMsgCB(handle, &m_recv, &RecvMsgs::Callback);
        return handle;
    }
    FoundFiles m_found;
    RecvMsgs m_recv;
};

TEST_F(SearchDeviceTest, SendsTheDayBlockAndDeliversEachNameOnceWithItsDate)
{
    sim::DataScript script;
    // Of these five records three are to arrive: the second repeats a name and the last has item
    // kind 5. The year bytes 0, 60 and 25 each take a different path in the date rule.
    script.Record(0, kSrchItemDevice, SrchItemBytes("a.264", 0, 0, 0, 1000))
        .Record(0, kSrchItemDevice, SrchItemBytes("a.264", 0, 0, 0, 1000))
        .Record(0, kSrchItemDevice, SrchItemBytes("b.264", 60, 7, 9, 2000))
        .Record(0, kSrchItemDevice, SrchItemBytes("c.264", 25, 3, 4, 3000))
        .Record(0, 5, SrchItemBytes("other-kind.264", 25, 3, 4, 3000))
        .End();
    m_sim.Data().QueueScripts({script});
    MEDIALINK_HANDLE handle = Open("dev-search");
    // After the date come file type 5, channel 2 and the begin and end seconds, 01:00:00 to
    // 02:00:00.
    ASSERT_EQ(MEDIALINK_SFStartSearchFile(handle, 2026, 12, 14, 5, 2, 3600, 7200, 99), 0);
    // Message 3 with code 0 reports the normal end of the search. Waiting for it first means the
    // checks below can read the list without taking the lock.
    ASSERT_TRUE(Eventually([&] { return m_recv.Has(3, 0); }));
    ASSERT_EQ(m_found.Count(), 3u) << "a repeated name and another item kind are dropped";
    EXPECT_STREQ(m_found.files[0].szFile, "a.264");
    EXPECT_EQ(m_found.files[0].iYear, 2026) << "year byte 0: the request's date";
    EXPECT_EQ(m_found.files[0].iDay, 14);
    // A year byte out of range replaces the year alone: month 7 still comes from the item, not the
    // 12 of the request.
    EXPECT_EQ(m_found.files[1].iYear, 2026) << "year byte 60: the request's year";
    EXPECT_EQ(m_found.files[1].iMonth, 7);
    // A usable year byte is added to 2000, so 25 gives 2025 even though the request asked for
    // 2026.
    EXPECT_EQ(m_found.files[2].iYear, 2025);
    EXPECT_STREQ(m_found.files[2].szDevIDNO, "dev-search") << "empty item device id: the searched one";
    EXPECT_EQ(m_found.files[2].iLocation, 1);

    const auto connections = m_sim.Data().Connections();
    ASSERT_GE(connections.size(), 1u);
    // The length is checked before the copy below, which reads a whole block out of the payload.
    ASSERT_EQ(connections[0].payload.size(), 624u);
    _tagDevSrchBlock block;
    std::memcpy(&block, connections[0].payload.data(), sizeof(block));
    EXPECT_EQ(block.iKind, 2);
    EXPECT_STREQ(block.szDevIDNO, "dev-search");
    EXPECT_EQ(block.iChannel, 2);
    EXPECT_EQ(block.iYear, 2026);
    // The file type fills the low 16 bits and the selector the high 16 bits: 3 * 65536 + 5 =
    // 196613.
    EXPECT_EQ(static_cast<uint32_t>(block.iWord52), (3u << 16) | 5u) << "file type, then the selector";
    EXPECT_EQ(block.iWord56, 3600);
    EXPECT_EQ(block.iWord60, 7200);

    // A new start forgets the names delivered before.
    m_sim.Data().QueueScripts({sim::DataScript().Record(0, kSrchItemDevice, SrchItemBytes("a.264", 0, 0, 0, 1)).End()});
    // The end message may arrive before the worker has finished, and a start answers 1 while a
    // search runs, so the start is repeated until it is taken.
    ASSERT_TRUE(Eventually([&] { return MEDIALINK_SFStartSearchFile(handle, 2026, 12, 14, 5, 2, 0, 86399, 0) == 0; }));
    // Three files from before and "a.264" once more; with the old names remembered it would be
    // dropped and the count would stay at 3.
    ASSERT_TRUE(Eventually([&] { return m_found.Count() == 4u; }));
    EXPECT_EQ(MEDIALINK_SFCloseSearchFile(handle), 0);
}

TEST_F(SearchDeviceTest, ExtendedStartSendsTheRangeBlock)
{
    m_sim.Data().QueueScripts({sim::DataScript().End()});
    MEDIALINK_HANDLE handle = Open("dev-range");
    // The begin is 1 December, second 10, and the end is 3 December, second 20; then come file
    // type 6 and channel 1.
    ASSERT_EQ(MEDIALINK_SFStartSearchFileEx(handle, 2026, 12, 1, 10, 2026, 12, 3, 20, 6, 1, 0), 0);
    ASSERT_TRUE(Eventually([&] { return m_recv.Has(3, 0); }));
    const auto connections = m_sim.Data().Connections();
    ASSERT_GE(connections.size(), 1u);
    _tagDevSrchBlock block;
    ASSERT_EQ(connections[0].payload.size(), sizeof(block));
    std::memcpy(&block, connections[0].payload.data(), sizeof(block));
    EXPECT_EQ(block.iKind, 7);
    // The range block uses the same words differently from the day block: this one holds the begin
    // second, and the next two hold the year and month of the end. File type and selector
    // therefore move to fields of their own.
    EXPECT_EQ(block.iWord52, 10);
    EXPECT_EQ(block.iWord56, 2026);
    EXPECT_EQ(block.iWord60, 12);
    EXPECT_EQ(block.iEndDay, 3);
    EXPECT_EQ(block.iEndSecond, 20);
    EXPECT_EQ(block.usFileType, 6);
    EXPECT_EQ(block.usSelector, 3);
    MEDIALINK_SFCloseSearchFile(handle);
}

TEST_F(SearchDeviceTest, StartResultsAgreeAcrossKindsAndBadHandlesAreRefused)
{
    Dir().SetSilent(true); // keeps the worker waiting on its address request
    MEDIALINK_HANDLE device = Open("dev-busy");
    MEDIALINK_HANDLE server = nullptr;
    ASSERT_EQ(MEDIALINK_SFOpenSrchFile(&server, "dev-busy", 2, 2), 0);
    ASSERT_NE(server, nullptr);
    for (MEDIALINK_HANDLE handle : {device, server}) {
        EXPECT_EQ(MEDIALINK_SFStartSearchFile(handle, 2026, 1, 1, 0, 0, 0, 100, 0), 0) << "started";
        // With the directory silent the first search cannot end by itself, so the second start is
        // certain to meet a running one.
        EXPECT_EQ(MEDIALINK_SFStartSearchFile(handle, 2026, 1, 1, 0, 0, 0, 100, 0), 1) << "one runs";
        EXPECT_EQ(MEDIALINK_SFStartSearchFileEx(handle, 2026, 1, 1, 0, 2026, 1, 2, 0, 0, 0, 0), 1);
        // Stop answers 1 when it ended a running search and 0 when there was none, unlike start,
        // where 0 means success.
        EXPECT_EQ(MEDIALINK_SFStopSearchFile(handle), 1);
        EXPECT_EQ(MEDIALINK_SFStopSearchFile(handle), 0);
    }
    // The value is preset to something other than null to show that the open clears it. An unknown
    // kind still returns 0, so callers have to check the handle as well as the result.
    MEDIALINK_HANDLE none = reinterpret_cast<MEDIALINK_HANDLE>(0x1);
    EXPECT_EQ(MEDIALINK_SFOpenSrchFile(&none, "dev", 3, 0), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(MEDIALINK_SFStartSearchFile(none, 2026, 1, 1, 0, 0, 0, 1, 0), 1);
    EXPECT_EQ(MEDIALINK_SFCloseSearchFile(reinterpret_cast<MEDIALINK_HANDLE>(-1)), 1);
    EXPECT_EQ(MEDIALINK_DFStartDownFile(device, nullptr, "x"), 1) << "a search handle is no download";
    MEDIALINK_SFCloseSearchFile(device);
    MEDIALINK_SFCloseSearchFile(server);
}

TEST(SearchItemTest, ShortItemsAreRefusedAndLengthsShiftOnlyForTheDevice)
{
    const std::vector<uint8_t> bytes = SrchItemBytes("x", 26, 1, 2, 1048576);
    // The second word, little-endian 1, is the item kind.
    const uint8_t words[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    // One byte less than a whole item is enough for a refusal.
    EXPECT_FALSE(DecodeSrchItem(words, bytes.data(), bytes.size() - 1));
    const auto item = DecodeSrchItem(words, bytes.data(), bytes.size());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, 1u);
    SrchItemContext device;
    device.deviceSearch = true;
    device.lengthInKB = true;
    _tagGPSFile out;
    BuildGPSFile(item->item, device, out);
    // 1048576 / 1024 = 1024. Both contexts set lengthInKB; only deviceSearch makes the difference,
    // so the server search below keeps the full number.
    EXPECT_EQ(out.iFileLen, 1024);
    SrchItemContext server;
    server.lengthInKB = true;
    BuildGPSFile(item->item, server, out);
    EXPECT_EQ(out.iFileLen, 1048576);
    EXPECT_EQ(out.iYear, 2026);
}

} // namespace
