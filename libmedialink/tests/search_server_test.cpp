// The server record search against the loopback server's record service:
// the command of each kind and selector, the request body, refusals and the
// found files.
#include "media_session_fixture.h"

#include "base/query_records.h"
#include "base/search_records.h"
#include "tools/platform-sim/record_server.h"

#include <cstring>

using namespace media_test;

namespace {

// One object serves as the user pointer of both callbacks, and one mutex guards both lists against
// the test's own reads.
struct ServerSearchResult {
    std::mutex mutex;
    std::vector<_tagGPSFile> files;
    std::vector<std::pair<int, int>> messages;
    static void OnFile(const _tagGPSFile* file, void* user)
    {
        auto* self = static_cast<ServerSearchResult*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->files.push_back(*file);
    }
    static void OnMsg(int kind, int code, void* user)
    {
        auto* self = static_cast<ServerSearchResult*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->messages.emplace_back(kind, code);
    }
    bool Has(int kind, int code)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::find(messages.begin(), messages.end(), std::make_pair(kind, code)) != messages.end();
    }
};

class SearchServerTest : public MediaSimFixture {
protected:
    // The directory records other requests as well, so only valid query requests that came over
    // TCP are kept; the exact counts in the tests depend on this filter.
    std::vector<sim::RequestRecord> SearchRequests()
    {
        std::vector<sim::RequestRecord> out;
        for (const sim::RequestRecord& r : Dir().Requests())
            if (r.valid && r.type == kNetTypeQuery && r.channel == sim::RequestRecord::Tcp)
                out.push_back(r);
        return out;
    }
};

TEST_F(SearchServerTest, EachKindAndSelectorSendsItsCommandAndDeliversTheFiles)
{
    // The recording is stored under "dev-srv" alone, and its values are unlike each other, so a
    // mixed-up field shows in the checks of the found file.
    sim::SimRecording recording;
    recording.name = "srv-a.264";
    recording.year = 2026;
    recording.month = 5;
    recording.day = 6;
    recording.begin = 100;
    recording.end = 200;
    recording.size = 4096;
    recording.baseOffset = 512;
    m_sim.Records().SetRecordings("dev-srv", {recording});
    struct Row {
        int kind, selector;
        uint16_t command;
    };
    // The command depends on kind and selector together: kind 2 with selector 1 sends 7, while
    // kind 4 with the same selector sends 16.
    for (const Row& row : {Row{2, 2, 9}, Row{2, 1, 7}, Row{4, 2, 5}, Row{4, 1, 16}}) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " selector " << row.selector);
        // Requests of the previous row would otherwise be counted in this row's check for exactly
        // one.
        Dir().ClearRequests();
        ServerSearchResult result;
        MEDIALINK_HANDLE handle = nullptr;
        ASSERT_EQ(MEDIALINK_SFOpenSrchFile(&handle, "dev-srv", row.kind, row.selector), 0);
        MEDIALINK_SFSetSearchFileCB(handle, &result, &ServerSearchResult::OnFile);
        MEDIALINK_SFSetSearchMsgCB(handle, &result, &ServerSearchResult::OnMsg);
        // Both values travel in the request body, so they have to be set before the start.
        MEDIALINK_SFSetSearchParam(handle, 77);
        MEDIALINK_SFSetSearchCompanyID(handle, 88);
        // The seconds of the day are sent as clock times: 3661 = 3600 + 60 + 1 is 01:01:01 and
        // 7322 is 02:02:02. The last argument, 55, ends up in iExtra.
        ASSERT_EQ(MEDIALINK_SFStartSearchFile(handle, 2026, 5, 6, 3, 1, 3661, 7322, 55), 0);
        ASSERT_TRUE(Eventually([&] { return result.Has(3, 0); }));
        const auto requests = SearchRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].command, row.command);
        EXPECT_EQ(requests[0].session, "media-test-session");
        _tagDirSrchReq body;
        // The payload has to be exactly one request body before it is copied into the struct.
        ASSERT_EQ(requests[0].payload.size(), sizeof(body));
        std::memcpy(&body, requests[0].payload.data(), sizeof(body));
        EXPECT_STREQ(body.szDevIDNO, "dev-srv");
        EXPECT_EQ(body.iChannel, 1);
        EXPECT_EQ(body.iFileType, 3);
        EXPECT_EQ(body.tmBegin.wHour, 1);
        EXPECT_EQ(body.tmBegin.wMinute, 1);
        EXPECT_EQ(body.tmBegin.wSecond, 1);
        EXPECT_EQ(body.tmEnd.wHour, 2);
        EXPECT_EQ(body.tmEnd.wMinute, 2);
        EXPECT_EQ(body.tmEnd.wSecond, 2);
        // Begin and end share the searched date; only the clock time differs.
        EXPECT_EQ(body.tmEnd.wDay, 6);
        EXPECT_EQ(body.iExtra, 55);
        EXPECT_EQ(body.iParam, 77);
        EXPECT_EQ(body.iCompanyID, 88);
        std::lock_guard<std::mutex> guard(result.mutex);
        ASSERT_EQ(result.files.size(), 1u);
        EXPECT_STREQ(result.files[0].szFile, "srv-a.264");
        EXPECT_EQ(result.files[0].iBaseOffset, 512);
        EXPECT_EQ(result.files[0].iYear, 2026);
        // The size arrives unscaled, just as the server gave it.
        EXPECT_EQ(result.files[0].iFileLen, 4096);
        EXPECT_STREQ(result.files[0].szDevIDNO, "dev-srv");
        MEDIALINK_SFCloseSearchFile(handle);
    }
}

TEST_F(SearchServerTest, RefusalsEndTheSearchWithTheirCodeAndBusyIsTriedOnceMore)
{
    struct Row {
        uint8_t refusal;
        size_t requests;
    };
    // Code 107 is asked a second time before it is reported, which makes two requests; code 45
    // ends the search after one. The fault stays set, so the repeat is refused too.
    for (const Row& row : {Row{107, 2}, Row{45, 1}}) {
        SCOPED_TRACE(static_cast<int>(row.refusal));
        sim::RecordFaults faults;
        faults.refusal = row.refusal;
        m_sim.Records().SetFaults(faults);
        Dir().ClearRequests();
        ServerSearchResult result;
        MEDIALINK_HANDLE handle = nullptr;
        ASSERT_EQ(MEDIALINK_SFOpenSrchFile(&handle, "dev-refused", 2, 2), 0);
        MEDIALINK_SFSetSearchMsgCB(handle, &result, &ServerSearchResult::OnMsg);
        // 86399 is 23:59:59, so the range covers the whole day.
        ASSERT_EQ(MEDIALINK_SFStartSearchFile(handle, 2026, 5, 6, 0, 0, 0, 86399, 0), 0);
        // A refusal is reported as message kind 1 with the server's code, where a normal end is
        // kind 3 with code 0.
        ASSERT_TRUE(Eventually([&] { return result.Has(1, row.refusal); }));
        // Counted only after the message, because the repeat for 107 has gone out by then.
        EXPECT_EQ(SearchRequests().size(), row.requests);
        int kind = 0, code = 0;
        // The message can still be polled although the callback has already received it.
        EXPECT_EQ(MEDIALINK_SFGetSearchMsg(handle, &kind, &code), 0);
        EXPECT_EQ(code, row.refusal);
        MEDIALINK_SFCloseSearchFile(handle);
    }
}

TEST_F(SearchServerTest, DeviceSearchDropsAShortItemAndKeepsTheRest)
{
    sim::RecordFaults faults;
    faults.shortItem = true;
    m_sim.Records().SetFaults(faults);
    ServerSearchResult result;
    MEDIALINK_HANDLE handle = nullptr;
    // Kind 1 makes this a device search, though its files come from the same simulated record
    // server.
    ASSERT_EQ(MEDIALINK_SFOpenSrchFile(&handle, "dev-short", 1, 0), 0);
    MEDIALINK_SFSetSearchFileCB(handle, &result, &ServerSearchResult::OnFile);
    MEDIALINK_SFSetSearchMsgCB(handle, &result, &ServerSearchResult::OnMsg);
    ASSERT_EQ(MEDIALINK_SFStartSearchFile(handle, 2026, 5, 6, 0, 0, 0, 86399, 0), 0);
    // The damaged item does not turn into an error: the search still reports its normal end.
    ASSERT_TRUE(Eventually([&] { return result.Has(3, 0); }));
    // No recordings were set for this device, so the simulator's own list applies. Asking it for
    // the count keeps the test right if that list changes.
    const size_t all = m_sim.Records().DefaultRecordings("dev-short", 2026, 5, 6, 0).size();
    std::lock_guard<std::mutex> guard(result.mutex);
    EXPECT_EQ(result.files.size(), all - 1);
    MEDIALINK_SFCloseSearchFile(handle);
}

} // namespace
