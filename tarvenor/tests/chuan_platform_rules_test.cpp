// The provincial platform messaging's rules: directory merge, labels, texts,
// the platform message record and the history pages.
#include "tarvenor/alarm/platform/chuan_platform_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the provincial platform's rules as plain functions on values, with no server, window or
// clock. The helpers build user and company records, and StartDirectory joins them into the
// directory that the merge and name tests begin from. Merge changes its first argument in place
// and returns which ids a display has to update. The remaining tests turn records, counts and page
// numbers into labels, query items and row ranges, mostly at the limits where the result changes.
_tagChuanUser ChuanUser(int32_t id, const char* name, int32_t company, int32_t online = 0)
{
    _tagChuanUser user{};
    user.nID = id;
    std::strncpy(user.szName, name, sizeof(user.szName) - 1);
    user.nCompanyID = company;
    user.nOnline = online;
    return user;
}

_tagChuanCompany ChuanCompany(int32_t id, const char* name, int32_t parent = 0, const char* second = "")
{
    // The record starts zeroed and each copy stops one byte before the end of its field, so both
    // texts end with a zero however long the input is.
    _tagChuanCompany company{};
    company.nID = id;
    std::strncpy(company.szName, name, sizeof(company.szName) - 1);
    company.nParentID = parent;
    std::strncpy(company.szNameEx, second, sizeof(company.szNameEx) - 1);
    return company;
}

// Company 1 has two users and company 2 has one. Each call returns a separate value, so a test can
// change one copy and merge it into another.
chuan::Directory StartDirectory()
{
    chuan::Directory d;
    d.companies[1] = ChuanCompany(1, "Company A");
    d.companies[2] = ChuanCompany(2, "Company B");
    d.users[10] = ChuanUser(10, "alice", 1, 1);
    d.users[11] = ChuanUser(11, "bob", 1, 0);
    d.users[12] = ChuanUser(12, "carol", 2, 1);
    return d;
}

} // namespace

TEST(ChuanPlatformRulesTest, FirstDownloadReplacesAnEmptyDirectory)
{
    chuan::Directory directory;
    // An empty directory is taken over whole, and the replaced flag reports this in place of
    // single changes.
    const chuan::MergeResult result = chuan::Merge(directory, StartDirectory());
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(directory.users.size(), 3u);
    EXPECT_EQ(directory.companies.size(), 2u);
}

TEST(ChuanPlatformRulesTest, LaterDownloadsMergeChangedRemovedAndNewUsers)
{
    chuan::Directory directory = StartDirectory();
    chuan::Directory download = StartDirectory();
    // Only the low byte of the online value is compared: 0x101 and the stored 1 both give 1, so
    // user 10 is not reported.
    download.users[10].nOnline = 0x100 | 1;                     // only above the low byte: no change
    download.users[11].nOnline = 1;                             // online now
    download.users.erase(12);                                   // left
    download.users[13] = ChuanUser(13, "dave", 2);              // new
    download.companies[1] = ChuanCompany(1, "Company A2");       // renamed
    download.companies.erase(2);                                // missing companies stay
    download.companies[3] = ChuanCompany(3, "Company C", 1);    // new company, no tree update
    const chuan::MergeResult result = chuan::Merge(directory, download);
    EXPECT_FALSE(result.replaced);
    // Company 3 is stored but not reported, so the list holds only the renamed company.
    EXPECT_EQ(result.companies, (std::vector<int32_t>{1}));
    // The list names changed, departed and new users alike, so an id in it may no longer be in the
    // directory, as with 12.
    EXPECT_EQ(result.users, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(directory.users.count(12), 0u);
    EXPECT_EQ(directory.users.at(11).nOnline, 1);
    // The stored value is still 1 and not 0x101, because a user who counts as unchanged is not
    // overwritten.
    EXPECT_EQ(directory.users.at(10).nOnline, 1) << "an unchanged user keeps its record";
    // The two companies from the start plus the new one; company 2 stays although the download
    // lacks it.
    EXPECT_EQ(directory.companies.size(), 3u);
    EXPECT_STREQ(directory.companies.at(1).szName, "Company A2");

    // A copy of the merged directory with one changed name, so a rename alone must be enough to
    // report user 10.
    chuan::Directory renamed = directory;
    std::strcpy(renamed.users[10].szName, "alicia");
    EXPECT_EQ(chuan::Merge(directory, renamed).users, (std::vector<int32_t>{10}));
}

TEST(ChuanPlatformRulesTest, UnreadSuffixAndUserLabel)
{
    // The suffix is empty for zero and for negative counts, and the exact number ends at 99.
    const struct {
        int count;
        const wchar_t* suffix;
    } cases[] = {{-1, L""}, {0, L""}, {1, L"(1)"}, {99, L"(99)"}, {100, L"(99+)"}, {5000, L"(99+)"}};
    for (const auto& c : cases)
        EXPECT_EQ(chuan::UnreadSuffix(c.count), c.suffix) << c.count;
    EXPECT_EQ(chuan::UserItemText(ChuanUser(1, "alice", 1), 3), L"alice(3)");
    EXPECT_EQ(chuan::UserItemText(ChuanUser(1, "alice", 1), 0), L"alice");
    _tagChuanUser full = ChuanUser(1, "", 1);
    std::memset(full.szName, 'x', sizeof(full.szName)); // no NUL: read within the field only
    EXPECT_EQ(chuan::UserItemText(full, 0), std::wstring(32, L'x'));
}

TEST(ChuanPlatformRulesTest, CompanyLabelWithAndWithoutTheSecondText)
{
    EXPECT_EQ(chuan::CompanyLabel(ChuanCompany(1, "Short", 0, "Tail"), false), L"Short");
    EXPECT_EQ(chuan::CompanyLabel(ChuanCompany(1, "Short", 0, "Tail"), true), L"Short")
        << "a name under 31 bytes ends the label";
    // At 31 bytes the second text is joined on without a space. One byte less would end the label
    // after the name, even with the second text requested.
    const std::string longName(31, 'N');
    EXPECT_EQ(chuan::CompanyLabel(ChuanCompany(1, longName.c_str(), 0, "Tail"), true), L"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNTail");
    EXPECT_EQ(chuan::CompanyLabel(ChuanCompany(1, longName.c_str(), 0, ""), true), std::wstring(31, L'N'));
}

TEST(ChuanPlatformRulesTest, NamesAndMessageTexts)
{
    const chuan::Directory directory = StartDirectory();
    EXPECT_EQ(chuan::UserName(directory, 10), L"alice");
    // The same bracketed label stands in for the name in event texts, as the last check here
    // shows.
    EXPECT_EQ(chuan::UserName(directory, 77), L"[ID:77]");
    EXPECT_EQ(chuan::MessageHeader(L"alice", L"2026-12-15 10:00:00"), L"alice2026-12-15 10:00:00\r\n");
    EXPECT_EQ(chuan::MessageBody("hello"), L"hello\r\n\r\n");
    EXPECT_EQ(chuan::UnreadEventText(2, L"alice", L"sent you a message"), L"[(2)alice]sent you a message");
    // A count of 120 follows the same limit as the user labels and appears as 99+.
    EXPECT_EQ(chuan::UnreadEventText(120, L"[ID:77]", L"!"), L"[(99+)[ID:77]]!");
}

TEST(ChuanPlatformRulesTest, PlatformMessageIsReadFromItsAlarmRecordWithinBounds)
{
    _tagGPSVehicleAlarm alarm{};
    alarm.sAlarmType = 113;
    alarm.sSubType = 43;
    alarm.nParam1 = 10;
    alarm.nParam2 = 20;
    alarm.AlarmTime = 0x12345678;
    // A text without NUL runs to the end of the record and is cut at 512.
    std::memset(reinterpret_cast<uint8_t*>(&alarm) + 164, 'a', sizeof(alarm) - 164);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&alarm);
    // The decoder gets raw bytes and a length, as they come from the link, and returns an empty
    // optional for whatever it does not accept.
    const std::optional<chuan::PlatformMessage> message = chuan::DecodePlatformMessage(bytes, sizeof(alarm));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->sender, 10);
    EXPECT_EQ(message->receiver, 20);
    uint32_t time = 0;
    // Copies the first four bytes of the decoded time, which must hold the packed alarm time
    // unchanged.
    std::memcpy(&time, &message->time, 4);
    EXPECT_EQ(time, 0x12345678u);
    EXPECT_EQ(message->text, std::string(512, 'a'));

    // One byte too few is enough to refuse the record, so a partly received one is never read.
    EXPECT_FALSE(chuan::DecodePlatformMessage(bytes, sizeof(alarm) - 1)) << "short record";
    // The type stays 113 here, so the refusal rests on the sub-type alone.
    alarm.sSubType = 44;
    EXPECT_FALSE(chuan::DecodePlatformMessage(bytes, sizeof(alarm))) << "another sub-type";
}

TEST(ChuanPlatformRulesTest, HistoryItemsAskBothWaysUnlessTheUserIsTheOperator)
{
    using Item = chuan::HistoryItem;
    // The two items differ only in the order of the user ids. With equal ids the second would
    // repeat the first, so it is left out.
    EXPECT_EQ(chuan::HistoryItems(5, 9), (std::vector<Item>{{113, 43, -1, 5, 9, -1, -1}, {113, 43, -1, 9, 5, -1, -1}}));
    EXPECT_EQ(chuan::HistoryItems(5, 5), (std::vector<Item>{{113, 43, -1, 5, 5, -1, -1}}));
}

TEST(ChuanPlatformRulesTest, HistoryPages)
{
    // A started page counts as a whole one: 401 rows need a third page for the last row, while 400
    // fill two exactly.
    EXPECT_EQ(chuan::PageCount(401, 200), 3);
    EXPECT_EQ(chuan::PageCount(400, 200), 2);
    EXPECT_EQ(chuan::PageCount(0, 200), 0);
    // The largest signed 32-bit offset is 2147483647. Page index 429496729 starts at row
    // 2147483645 and still fits, the next would not, so the count ends at 429496730.
    EXPECT_EQ(chuan::PageCount(0xFFFFFFFFll, 5), 429496730) << "bounded to the pages a 32-bit row offset reaches";
    EXPECT_EQ(chuan::PageLabel(0, 0), L" 0 / 0");
    // Page indexes start at 0 and the label adds one, but with no pages at all it stays at 0 / 0.
    EXPECT_EQ(chuan::PageLabel(1, 3), L" 2 / 3");
    const chuan::PageRows rows = chuan::RowsOfPage(2, 200, 3);
    EXPECT_EQ(rows.firstRow, 400);
    // The extra rows are asked for on top of the page size and do not move the first row.
    EXPECT_EQ(rows.rowCount, 203);
    // The page size is held between 5 and 1000, and the extra rows go no higher than 10.
    EXPECT_EQ(chuan::ClampPageSize(1), 5);
    EXPECT_EQ(chuan::ClampPageSize(5000), 1000);
    EXPECT_EQ(chuan::ClampExtraRows(11), 10);

    using chuan::PageStep;
    // An empty result means there is nowhere to go, so First on page 0 differs from a step that
    // lands on page 0.
    EXPECT_EQ(chuan::StepPage(PageStep::First, 0, 3), std::nullopt);
    EXPECT_EQ(chuan::StepPage(PageStep::First, 2, 3), 0);
    EXPECT_EQ(chuan::StepPage(PageStep::Previous, 0, 3), std::nullopt);
    EXPECT_EQ(chuan::StepPage(PageStep::Next, 1, 3), 2);
    EXPECT_EQ(chuan::StepPage(PageStep::Next, 2, 3), std::nullopt);
    EXPECT_EQ(chuan::StepPage(PageStep::Last, 0, 3), 2);
    // Without pages the last index would be -1, so no step is offered.
    EXPECT_EQ(chuan::StepPage(PageStep::Last, 0, 0), std::nullopt);
}
