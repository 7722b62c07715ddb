// The record sessions' decisions without a server: position arithmetic, the
// playback reports, whole-file progress, the local record conversion, the
// device number a search sends, the choice of source, and callbacks that
// arrive after their session is gone.
#include "base/rec_search_records.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "platform/code_page.h"
#include "tarvenor/video/records/sessions/down_file.h"
#include "tarvenor/video/records/sessions/local_record.h"
#include "tarvenor/video/records/sessions/playback.h"
#include "tarvenor/video/records/sessions/playback_rules.h"
#include "tarvenor/video/records/sessions/record_codes.h"
#include "tarvenor/video/records/sessions/search.h"
#include "tarvenor/video/records/sessions/search_idno.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace record_sessions_rules_test {

using namespace records;

TEST(RecordPlaybackRules, SeekAndPositionsStayInsideTheRange)
{
    EXPECT_EQ(LengthSeconds(0, 3600, 3661), 61) << "the file's own length";
    EXPECT_EQ(LengthSeconds(61999, 3600, 7200), 61) << "the requested range, in whole seconds";
    // 50 of 100 on 61 seconds is 30.5 s. It is cut to 30 s before the change to milliseconds, so
    // the result is 30000 and not 30500.
    EXPECT_EQ(SeekMs(50, 61, 100), 30000) << "whole seconds, truncated";
    EXPECT_EQ(SeekMs(100, 61, 100), 61000);
    EXPECT_EQ(SeekMs(50, -1, 100), std::nullopt);
    EXPECT_EQ(SeekMs(50, 61, 0), std::nullopt) << "a zero scale divides by nothing";

    struct Case {
        int32_t played;
        int length;
        std::optional<int> position;
    };
    // The played time is in milliseconds and the length in seconds. 30500 of 61000 ms gives 50,
    // and 1 ms gives a real position of 0. Nothing played, the full length or more, and a length
    // of zero or less give no position at all.
    for (const Case& c : {Case{0, 61, std::nullopt}, Case{61000, 61, std::nullopt}, Case{70000, 61, std::nullopt},
                          Case{30500, 61, 50}, Case{1, 61, 0}, Case{500, 0, std::nullopt},
                          Case{500, -5, std::nullopt}}) {
        SCOPED_TRACE(testing::Message() << c.played << " of " << c.length << " s");
        EXPECT_EQ(PlayPosition(c.played, c.length, 100), c.position);
    }
}

TEST(RecordPlaybackRules, DownloadShareOfLongRangesDoesNotOverflow)
{
    // Ten hours: scale x received ms passes 2^31 after about six hours.
    const int tenHours = 36000;
    // 30,000,000 x 100 is 3,000,000,000, more than a signed 32-bit number holds. Divided by
    // 36,000,000 ms it is 83.3, cut to 83.
    EXPECT_EQ(DownloadShare(30000000, tenHours, 100), 83);
    EXPECT_EQ(DownloadShare(35999000, tenHours, 100), 99);
    // Both ends are left out: nothing received and everything received give no share, so the one
    // second short of ten hours above stops at 99.
    EXPECT_EQ(DownloadShare(0, tenHours, 100), std::nullopt);
    EXPECT_EQ(DownloadShare(36000000, tenHours, 100), std::nullopt);
    EXPECT_EQ(DownloadShare(100, 0, 100), std::nullopt);
}

TEST(RecordPlaybackRules, StatusesMapToTheThreeReports)
{
    struct Case {
        int status;
        std::optional<int> report;
    };
    // Two statuses, -9 and -1, lead to the same stopped report. The others without a report, 0
    // among them, must stay silent, or a window would take them for the end of a playback.
    for (const Case& c : {Case{-16, kPlayEnded}, Case{-12, kPlayAllReceived}, Case{-9, kPlayStopped},
                          Case{-1, kPlayStopped}, Case{0, std::nullopt}, Case{-4, std::nullopt},
                          Case{-5, std::nullopt}, Case{-7, std::nullopt}, Case{-11, std::nullopt}}) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(PlaybackReport(c.status), c.report);
    }
    // The table compares with the names and would still pass if the numbers moved, so the numbers
    // themselves are fixed here.
    EXPECT_EQ(kPlayEnded, 1025);
    EXPECT_EQ(kPlayStopped, 1026);
    EXPECT_EQ(kPlayAllReceived, 1027);
}

TEST(RecordPlaybackRules, WholeFilePercentNeverOverflowsNorDividesByZero)
{
    // 31,457,280 x 100 is 3,145,728,000, which needs more than 32 bits before the division brings
    // it back to 75.
    EXPECT_EQ(WholeFilePercent(30 * 1024 * 1024, 40 * 1024 * 1024), 75) << "past 21 MB x 100 leaves 32 bits";
    EXPECT_EQ(WholeFilePercent(3'000'000'000LL, 4'000'000'000LL), 75);
    EXPECT_EQ(WholeFilePercent(10, 0), std::nullopt);
    EXPECT_EQ(WholeFilePercent(10, -1), std::nullopt);
    // Unlike DownloadShare, zero received is a valid 0 percent here. Only a total of zero or less
    // gives no answer.
    EXPECT_EQ(WholeFilePercent(0, 10), 0);
    EXPECT_EQ(WholeFilePercent(11, 10), 100) << "more than the listed size stays at 100";
}

// Builds a record as the local search would receive it. All fields start at zero, so the cut path
// copied in below always keeps a terminator.
_tagRecSearchFile LocalRecord(const std::u16string& path)
{
    _tagRecSearchFile record{};
    // Six bytes are the two 16-bit characters and the 16-bit terminator.
    std::memcpy(record.szDevIDNO, u"D7", 6);
    std::copy_n(path.data(), std::min(path.size(), std::size(record.szPath) - 1), record.szPath);
    // SYSTEMTIME puts the day of the week between month and day, so the 2 is Tuesday and the 15
    // the day. The rest reads 09:58:07.250.
    record.tmBegin = SYSTEMTIME{2026, 12, 2, 15, 9, 58, 7, 250};
    record.tmEnd = SYSTEMTIME{2026, 12, 2, 15, 10, 5, 30, 0};
    record.iChannel = 2;
    record.iFileClass = 1;
    record.iAlarmType = 11;
    record.iFileLen = 123456;
    return record;
}

TEST(LocalRecordConversion, ReadsTheFieldsThePagesUse)
{
    const _tagRecSearchFile record = LocalRecord(u"/data/RecFile/D7/2026-12-15/D7-261215-095807-100530-20020300.zrec");
    _tagGPSFile file{};
    // Filling the output with 0x5A makes an unwritten field show. The zeros checked below can only
    // come from the conversion itself.
    std::memset(&file, 0x5A, sizeof file);
    ASSERT_TRUE(LocalRecordToGpsFile(&record, sizeof record, file));
    EXPECT_STREQ(file.szFile, "/data/RecFile/D7/2026-12-15/D7-261215-095807-100530-20020300.zrec");
    EXPECT_EQ(file.iYear, 2026);
    EXPECT_EQ(file.iMonth, 12);
    EXPECT_EQ(file.iDay, 15);
    // 32400 + 3480 + 7 = 35887 seconds since midnight. The 250 ms of the start time are dropped.
    EXPECT_EQ(file.iBegin, 9 * 3600 + 58 * 60 + 7);
    EXPECT_EQ(file.iEnd, 10 * 3600 + 5 * 60 + 30);
    EXPECT_EQ(file.iValue308, 2);
    // The record's class 1 becomes the file type. Its alarm type 11 is not carried over, and
    // iAlarmKind is expected to be 0 below.
    EXPECT_EQ(file.iFileType, 1) << "the class, at 316";
    EXPECT_EQ(file.iFileLen, 123456);
    EXPECT_EQ(file.szDevIDNO[0], '\0') << "the page fills in the device";
    EXPECT_EQ(file.iLocation, 0);
    EXPECT_EQ(file.iBaseOffset, 0);
    EXPECT_EQ(file.ucValue242, 0);
    EXPECT_EQ(file.iAlarmKind, 0);
}

TEST(LocalRecordConversion, CutsLongPathsAndRefusesShortRecords)
{
    const _tagRecSearchFile record = LocalRecord(std::u16string(300, u'a'));
    _tagGPSFile file{};
    ASSERT_TRUE(LocalRecordToGpsFile(&record, sizeof record, file));
    // Of the long path 241 characters remain, followed by a terminator, or strlen would not stop
    // there.
    EXPECT_EQ(std::strlen(file.szFile), 241u);

    // A wide path is narrowed to the legacy code page.
    const _tagRecSearchFile wide = LocalRecord(u"/rec/\u5ddd-261215-095807-100530-20010100.zrec");
    ASSERT_TRUE(LocalRecordToGpsFile(&wide, sizeof wide, file));
    EXPECT_EQ(platform::Utf8ToWide(platform::AnsiToUtf8(file.szFile)), L"/rec/\u5ddd-261215-095807-100530-20010100.zrec");

    _tagGPSFile untouched{};
    untouched.iYear = 77;
    // One byte less than the full record is already refused, as is a null record. The 77 checked
    // afterwards shows that a refusal writes nothing to the output.
    EXPECT_FALSE(LocalRecordToGpsFile(&record, sizeof record - 1, untouched));
    EXPECT_FALSE(LocalRecordToGpsFile(nullptr, sizeof record, untouched));
    EXPECT_EQ(untouched.iYear, 77);
}

TEST(RecordSearchIdno, ServerSearchesOnGenerationSevenSendTheVehicle)
{
    // Stands in for the vehicle lookup and knows a single device. An empty answer means that no
    // vehicle was found.
    auto vehicles = [](const std::string& device) -> std::optional<std::string> {
        if (device == "D7-1")
            return std::string("V7");
        return std::nullopt;
    };
    struct Case {
        int location;
        bool v7;
        std::string device, sent;
    };
    // The vehicle's number is sent only if three things hold: the location is 2 or 4, the server
    // is of generation 7, and the lookup knows the device. D9-1 fails the last one and is sent
    // unchanged.
    for (const Case& c : {Case{2, true, "D7-1", "V7"}, Case{4, true, "D7-1", "V7"}, Case{1, true, "D7-1", "D7-1"},
                          Case{2, false, "D7-1", "D7-1"}, Case{2, true, "D9-1", "D9-1"}}) {
        SCOPED_TRACE(testing::Message() << c.location << " " << c.v7 << " " << c.device);
        EXPECT_EQ(SearchIdno(c.device, c.location, c.v7, vehicles), c.sent);
    }
    // An overlong number is cut to 259 characters and not refused.
    EXPECT_EQ(SearchIdno(std::string(300, 'x'), 1, false, vehicles).size(), 259u);
}

TEST(RecordSearchCreate, EachLocationGetsItsSource)
{
    // Create hands over a raw pointer that the caller owns, or null for a location it has no
    // source for. The unique_ptr deletes the object in the case that one is returned after all.
    for (int location : {0, 5, -1})
        EXPECT_EQ(std::unique_ptr<CSearch>(CSearch::Create(location, 2)), nullptr) << location;
    for (int location : {1, 2, 4}) {
        std::unique_ptr<CSearch> search(CSearch::Create(location, 1));
        ASSERT_NE(dynamic_cast<CNetSearch*>(search.get()), nullptr) << location;
        EXPECT_EQ(search->GetLocation(), location);
        EXPECT_EQ(search->GetFileType(), 1);
        EXPECT_EQ(search->Stop(), 0) << "nothing open";
    }
    std::unique_ptr<CSearch> local(CSearch::Create(3, 1));
    ASSERT_NE(dynamic_cast<CLocalRecSearch*>(local.get()), nullptr);
    EXPECT_EQ(local->GetFileType(), 2) << "the local search is always of recordings";
}

// Counts what it is posted.
struct Receiver : wnd::IMessageTarget {
    Receiver() : id(wnd::RegisterTarget(this)) {}
    ~Receiver() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload& payload) override
    {
        // The lParam is not kept, so the comparisons below cover the message number and the
        // wParam.
        messages.emplace_back(msg, static_cast<int>(wParam));
        if (auto file = payload.Take<_tagGPSFile>())
            files.push_back(*file);
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    void Dispatch() { wnd::DispatchPendingMessages(); }
    wnd::TargetId id;
    std::vector<std::pair<uint32_t, int>> messages;
    std::vector<_tagGPSFile> files;
};

// A net search whose callbacks the test calls as the library would.
struct ProbeSearch : CNetSearch {
    // The using lines make the posting functions and RouteUser callable from the test, which then
    // plays the part of the library.
    ProbeSearch() : CNetSearch(2, 2) {}
    using CSearch::PostFile;
    using CSearch::PostStatus;
    using CSearch::RouteUser;
};

TEST(RecordSearchCallbacks, ACallbackAfterTheSearchIsGoneFindsNothing)
{
    Receiver page;
    auto search = std::make_unique<ProbeSearch>();
    search->SetNotify(page.id, 0x1401, 0x1402);
    // This value is used again after the search has been deleted, so the callbacks have to look it
    // up as a route and must not treat it as a pointer to a live search.
    void* user = search->RouteUser();
    _tagGPSFile file{};
    std::strcpy(file.szFile, "a.264");
    ProbeSearch::PostFile(user, file);
    ProbeSearch::PostStatus(user, kSearchFailed, 110);
    // Posting only queues. The dispatch delivers both messages in posting order, the file first
    // and then the status.
    page.Dispatch();
    ASSERT_EQ(page.messages.size(), 2u);
    EXPECT_EQ(page.messages[0], std::make_pair(0x1402u, 0));
    ASSERT_EQ(page.files.size(), 1u);
    EXPECT_STREQ(page.files[0].szFile, "a.264");
    EXPECT_EQ(page.messages[1], std::make_pair(0x1401u, kSearchFailed));

    // Stopped: the notify window is cleared, so the route posts nothing.
    search->Stop();
    EXPECT_EQ(search->GetNotifyWindow(), wnd::kNoTarget);
    ProbeSearch::PostFile(user, file);
    // Deleted: the route is gone.
    search.reset();
    ProbeSearch::PostFile(user, file);
    ProbeSearch::PostStatus(user, kSearchFinished, 0);
    page.Dispatch();
    // Three more posts were made, one after Stop and two after the deletion, and the count is
    // still that of the first two.
    EXPECT_EQ(page.messages.size(), 2u);
}

TEST(RecordDownFile, NothingStartedAnswersAsTheOwnersExpect)
{
    CDownFile down(kFileTypeRecording);
    EXPECT_EQ(down.Stop(), 0);
    EXPECT_EQ(down.GetFlowRate(), 0);
    int percent = 42;
    EXPECT_EQ(down.GetProgress(&percent), 1);
    EXPECT_EQ(percent, 42);
}

TEST(RecordPlayback, OperationsWithoutASessionAnswerOne)
{
    CPlayback playback;
    // Operations that need a session answer 1 without one, while Stop and Close below answer 0, so
    // an owner can call those two at any time.
    EXPECT_EQ(playback.Pause(1), 1);
    EXPECT_EQ(playback.SetPos(50), 1);
    int position = 7;
    std::wstring text = L"kept";
    EXPECT_EQ(playback.GetPlayTime(&position, &text), 1);
    // Both outputs keep their old values when the call answers 1, so a caller must look at the
    // answer before using them.
    EXPECT_EQ(position, 7);
    EXPECT_EQ(text, L"kept");
    EXPECT_EQ(playback.Stop(), 0);
    EXPECT_EQ(playback.Close(), 0);
    EXPECT_EQ(playback.GetScale(), 100);
}

} // namespace record_sessions_rules_test
