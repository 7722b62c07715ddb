// The simulator's offline files and tasks: the file list's filters and the
// task changes' checks of what a request announces.
#include "base/download_records.h"
#include "tools/platform-sim/offline_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each copy stops one byte short of its field, and the entry starts zeroed, so overlong text is
// cut but still terminated. nFileId stays 0 here; the tests use the id that AddFile returns.
OflFileEntry StoreFile(const char* name, const char* description, uint8_t protocol, uint8_t devType,
                       SYSTEMTIME stored, int kind = 2)
{
    OflFileEntry entry{};
    std::strncpy(entry.info.szFileName, name, sizeof(entry.info.szFileName) - 1);
    std::strncpy(entry.info.szDescription, description, sizeof(entry.info.szDescription) - 1);
    entry.info.nFileKind = kind;
    entry.info.ucProtocol = protocol;
    entry.info.ucDevType = devType;
    entry.stStored = stored;
    return entry;
}

// A zeroed begin or end leaves that side of the time range open, and a device type of 0 matches
// every type. Protocol has no such wildcard: 0 matches only files stored with 0.
std::vector<uint8_t> ListRequest(int kind, int protocol, int devType, const char* label, SYSTEMTIME begin,
                                 SYSTEMTIME end)
{
    _tagDownOflFileInfoReq request{};
    request.nValue[0] = kind;
    request.nValue[1] = protocol;
    request.nValue[3] = devType;
    request.stBegin = begin;
    request.stEnd = end;
    std::strncpy(request.szText, label, sizeof(request.szText) - 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
    return std::vector<uint8_t>(bytes, bytes + sizeof(request));
}

// The reply is a four-byte count followed by the entries back to back, so entry 1 starts at 4 +
// sizeof(entry). Even an empty list must carry the count, because it is read before anything is
// checked. Entries are copied out since their place in the buffer need not be aligned.
std::vector<std::string> Names(const std::vector<uint8_t>& reply)
{
    std::vector<std::string> names;
    uint32_t count = 0;
    std::memcpy(&count, reply.data(), sizeof(count));
    EXPECT_EQ(reply.size(), 4 + count * sizeof(OflFileEntry));
    for (uint32_t i = 0; i < count; ++i) {
        OflFileEntry entry;
        std::memcpy(&entry, reply.data() + 4 + i * sizeof(entry), sizeof(entry));
        names.push_back(OfflineFieldText(entry.info.szFileName, sizeof(entry.info.szFileName)));
    }
    return names;
}

TEST(OfflineStoreTest, FileListFilters)
{
    sim::OfflineStore store;
    // SYSTEMTIME holds the weekday between month and day: 12, 4, 10 is Thursday, 10 December.
    // from11 and to11 below fall on the 11th, between the two stored days, so each bound drops
    // exactly one side.
    const SYSTEMTIME day10{2026, 12, 4, 10, 9, 0, 0, 0};
    const SYSTEMTIME day12{2026, 12, 6, 12, 9, 0, 0, 0};
    // Each file stands apart in one respect: b.bin has device type 5, c.bin protocol 2 and d.cfg
    // kind 3. A filter that is ignored therefore lets an extra name into some case.
    store.AddFile(StoreFile("a.bin", "1.0,Prompts", 0, 0, day10));
    store.AddFile(StoreFile("b.bin", "2.0,Routes", 0, 5, day12));
    store.AddFile(StoreFile("c.bin", "3.0,Prompts", 2, 0, day12));
    store.AddFile(StoreFile("d.cfg", "v1,10001", 0, 0, day12, 3));

    const SYSTEMTIME open{};
    const SYSTEMTIME from11{2026, 12, 5, 11, 0, 0, 0, 0};
    const SYSTEMTIME to11{2026, 12, 5, 11, 23, 23, 59, 0};
    struct Case {
        std::vector<uint8_t> request;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {ListRequest(2, 0, 0, "", open, open), {"a.bin", "b.bin"}},      // kind and protocol
        {ListRequest(2, 2, 0, "", open, open), {"c.bin"}},
        {ListRequest(3, 0, 0, "", open, open), {"d.cfg"}},
        {ListRequest(2, 0, 5, "", open, open), {"b.bin"}},               // a device type narrows
        {ListRequest(2, 0, 0, "", from11, open), {"b.bin"}},             // stored on or after the begin
        {ListRequest(2, 0, 0, "", open, to11), {"a.bin"}},               // on or before the end
        {ListRequest(2, 0, 0, "Prompts", open, open), {"a.bin"}},        // label in the description
        {ListRequest(2, 0, 0, "b.b", open, open), {"b.bin"}},            // or in the name
    };
    // The filters combine: the "Prompts" case leaves out c.bin, whose description matches too,
    // because its protocol is 2.
    for (const Case& c : cases)
        EXPECT_EQ(Names(store.FileListReply(c.request)), c.names);
    EXPECT_EQ(Names(store.FileListReply({1, 2, 3})), std::vector<std::string>{}); // short request: empty list
}

TEST(OfflineStoreTest, TaskChangesCheckTheirCounts)
{
    sim::OfflineStore store;
    const int32_t id = store.AddFile(StoreFile("a.bin", "1.0,A", 0, 0, SYSTEMTIME{}));

    _tagDownMulOflTaskReq many{};
    many.nValueA = id;
    many.nValueB = 2;
    many.uiCount = 3; // announces three ids, carries two
    std::vector<uint8_t> request(reinterpret_cast<const uint8_t*>(&many),
                                 reinterpret_cast<const uint8_t*>(&many) + sizeof(many));
    // Appends room for two ids of 32 bytes each. The zero fill terminates the five-character ids
    // copied in next.
    request.resize(request.size() + 64, 0);
    std::memcpy(request.data() + sizeof(many), "10001", 5);
    std::memcpy(request.data() + sizeof(many) + 32, "10002", 5);
    EXPECT_FALSE(store.SetTaskForMany(request));
    // The request is refused as a whole: even 10001, whose id is complete in the buffer, gets no
    // task.
    EXPECT_FALSE(store.TaskOf("10001"));
    many.uiCount = 2;
    // Rewrites only the leading record with the corrected count; the two ids behind it stay in
    // place.
    std::memcpy(request.data(), &many, sizeof(many));
    EXPECT_TRUE(store.SetTaskForMany(request));
    // Must stop the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(store.TaskOf("10002"));
    EXPECT_EQ(store.TaskOf("10002")->nFileId, id);

    // The task query's reply: the task and its file.
    _tagDownOflTaskReq query{};
    std::strcpy(query.szText, "10001");
    const auto* q = reinterpret_cast<const uint8_t*>(&query);
    const std::vector<uint8_t> reply = store.TaskReply(std::vector<uint8_t>(q, q + sizeof(query)));
    auto record = DecodeOfflineRecord<OflTaskRecord>(reply.data(), reply.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->file.nFileId, id);
    EXPECT_EQ(OfflineFieldText(record->task.szDevIdno, 40), "10001");

    // A deletion whose count runs past its ids changes nothing.
    std::vector<uint8_t> del(4 + 32, 0);
    const uint32_t two = 2;
    std::memcpy(del.data(), &two, 4);
    std::memcpy(del.data() + 4, "10001", 5);
    EXPECT_FALSE(store.DeleteTasks(del));
    EXPECT_TRUE(store.TaskOf("10001"));
    const uint32_t one = 1;
    std::memcpy(del.data(), &one, 4);
    EXPECT_TRUE(store.DeleteTasks(del));
    EXPECT_FALSE(store.TaskOf("10001"));

    // An unknown file is refused.
    OflTaskInfo task{};
    std::strcpy(task.szDevIdno, "10003");
    task.nFileId = 999;
    const auto* t = reinterpret_cast<const uint8_t*>(&task);
    EXPECT_FALSE(store.SetTask(std::vector<uint8_t>(t, t + sizeof(task))));
}

} // namespace
