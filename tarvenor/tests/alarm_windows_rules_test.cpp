// The decisions of the alarm handling window and the alarm picture window.
#include "tarvenor/alarm/deal/alarm_deal_rules.h"
#include "tarvenor/alarm/picture/alarm_pic_rules.h"

#include <gtest/gtest.h>

namespace alarm_windows_rules_test {

using namespace alarm_deal;

// AlarmLines turns each column with a non-zero width into "title:cell" followed by CR LF, taking
// the cell text from the callback. A width of 0 marks a hidden column, which adds no text and is
// not asked for.
TEST(AlarmDealRules, HiddenColumnsAreLeftOutOfTheAlarmText)
{
    // Columns 1 and 3 have width 0. The callback gets the position in the full column list, so the
    // second visible column is asked for as 2 and gives "c2", not "c1".
    const std::vector<DealColumn> columns = {{L"Vehicle", 80}, {L"Plate", 0}, {L"Type", 150}, {L"", 0}};
    std::vector<int> asked;
    const std::wstring text = AlarmLines(columns, [&](int column) {
        asked.push_back(column);
        return L"c" + std::to_wstring(column);
    });
    EXPECT_EQ(text, L"Vehicle:c0\r\nType:c2\r\n");
    // The recorded calls show that hidden cells are not fetched and then dropped; the callback
    // never runs for them.
    EXPECT_EQ(asked, (std::vector<int>{0, 2}));
    EXPECT_EQ(AlarmLines({}, [](int) { return std::wstring(L"x"); }), L"");
}

// Each case feeds one set of facts to DecideButtons. Previous follows the row index, next and
// remove also need the list's count, and confirm and handle need a record that does not yet carry
// the matching mark.
TEST(AlarmDealRules, ButtonsFollowTheRowAndTheAlarmsMarks)
{
    struct Case {
        const char* name;
        DealFacts facts;
        bool previous, next, confirm, handle, remove;
        int confirmText, handleText;
    };
    // The facts read as list present, row, count, record present, confirmed, handled. Row 1 of 3
    // has neighbours on both sides, so both step buttons are on; row 2 of 3 is the last, so next
    // is off. Without a record the two marks are ignored, and the captions stay at their unmarked
    // texts. Row 2 of an emptied list can still step back but has nothing to remove.
    const Case cases[] = {
        {"no list", {false, 0, 0, false, false, false}, false, false, false, false, false, kTextConfirm, kTextHandle},
        {"one alarm", {true, 0, 1, true, false, false}, false, false, true, true, true, kTextConfirm, kTextHandle},
        {"middle row", {true, 1, 3, true, false, false}, true, true, true, true, true, kTextConfirm, kTextHandle},
        {"last row", {true, 2, 3, true, false, false}, true, false, true, true, true, kTextConfirm, kTextHandle},
        {"confirmed", {true, 0, 2, true, true, false}, false, true, false, true, true, kTextConfirmed, kTextHandle},
        {"handled", {true, 0, 2, true, false, true}, false, true, true, false, true, kTextConfirm, kTextHandled},
        {"row without record", {true, 0, 2, false, true, true}, false, true, false, false, true, kTextConfirm,
         kTextHandle},
        {"empty list", {true, 0, 0, false, false, false}, false, false, false, false, false, kTextConfirm, kTextHandle},
        {"row left beyond an emptied list", {true, 2, 0, false, false, false}, true, false, false, false, false,
         kTextConfirm, kTextHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DealButtons b = DecideButtons(c.facts);
        EXPECT_EQ(b.previous, c.previous);
        EXPECT_EQ(b.next, c.next);
        EXPECT_EQ(b.confirm, c.confirm);
        EXPECT_EQ(b.handle, c.handle);
        EXPECT_EQ(b.remove, c.remove);
        EXPECT_EQ(b.confirmTextId, c.confirmText);
        EXPECT_EQ(b.handleTextId, c.handleText);
    }
    // The table compares captions through the named constants, so a changed number would pass
    // there. This line fixes the number itself.
    EXPECT_EQ(kTextConfirmed, 84138);
}

// These helpers work on zero-based rows, and CountText alone adds one for display. The row
// functions must return a usable index for empty lists, negative rows and rows past the end.
TEST(AlarmDealRules, CountTextAndRowSteps)
{
    // Row 0 of 1 is shown as 1/1 and row 4 of 9 as 5/9. Without a list the whole text is empty,
    // the title included.
    EXPECT_EQ(CountText(L"Waiting", true, 0, 1), L"Waiting:1/1");
    EXPECT_EQ(CountText(L"Waiting", true, 4, 9), L"Waiting:5/9");
    EXPECT_EQ(CountText(L"Waiting", false, 0, 3), L"");
    // Message 0x3401: beyond the list the last row; a one-row list row 0.
    EXPECT_EQ(ClampRow(7, 3), 2);
    EXPECT_EQ(ClampRow(1, 3), 1);
    EXPECT_EQ(ClampRow(5, 1), 0);
    // An empty list gives 0 and not count - 1, which would be -1.
    EXPECT_EQ(ClampRow(5, 0), 0);
    EXPECT_EQ(ClampRow(-3, 4), 0);
    // A row added above: the newest row follows its alarm too; a full list
    // keeps its last row.
    EXPECT_EQ(RowAfterAdd(0, 2), 1);
    // With five rows the last index is 4, so following the alarm one row down stops there instead
    // of reaching 5.
    EXPECT_EQ(RowAfterAdd(4, 5), 4);
    EXPECT_EQ(PreviousRow(true, 2), 1);
    EXPECT_EQ(PreviousRow(true, 0), 0);
    // With the flag false the row is returned unchanged, even though row 2 has a row before it.
    EXPECT_EQ(PreviousRow(false, 2), 2);
    EXPECT_EQ(NextRow(0, 2), 1);
    EXPECT_EQ(NextRow(1, 2), 1);
    EXPECT_EQ(NextRow(0, 0), 0);
}

// The texts are compared as whole strings, so a space, another key order or a number written as
// text would fail. The body ends with a newline and the head does not.
TEST(AlarmDealRules, ConfirmationTextsAreCompactJsonInKeyOrder)
{
    EXPECT_EQ(ConfirmHead("D1", "abc123"), "{\"Command\":33283,\"DevIDNO\":\"D1\",\"Session\":\"abc123\"}");
    EXPECT_EQ(ConfirmBody("ALM7-10007"), "{\"ALTY\":1,\"AlarmID\":\"ALM7-10007\",\"MSGID\":0}\n");
    // Quotes are escaped, and the session is cut to 39 characters.
    EXPECT_EQ(ConfirmHead("a\"b", std::string(50, 's')),
              "{\"Command\":33283,\"DevIDNO\":\"a\\\"b\",\"Session\":\"" + std::string(39, 's') + "\"}");
}

// Result 0 means confirmed whatever the content holds. For other results the content decides: none
// is a failure, readable JSON is a server error, and unreadable text shows nothing.
TEST(AlarmDealRules, ConfirmationResultsChooseWhatIsShown)
{
    struct Case {
        int result;
        std::optional<std::string> content;
        ConfirmOutcome::Kind kind;
        int error;
    };
    // The error code is accepted as a number or as digits in a string, so "17" gives 17. JSON
    // without the Error key is still a server error, with code 0.
    const Case cases[] = {
        {0, std::string("{\"result\":0}"), ConfirmOutcome::kConfirmed, 0},
        {0, std::nullopt, ConfirmOutcome::kConfirmed, 0},
        {1, std::string("{\"Error\":23}"), ConfirmOutcome::kServerError, 23},
        {1, std::string("{\"Error\":\"17\"}"), ConfirmOutcome::kServerError, 17},
        {1, std::string("{\"other\":1}"), ConfirmOutcome::kServerError, 0},
        {1, std::string("not json"), ConfirmOutcome::kNothing, 0},
        {1, std::nullopt, ConfirmOutcome::kFailed, 0},
        {110, std::nullopt, ConfirmOutcome::kFailed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.value_or("<none>"));
        const ConfirmOutcome outcome = ReadConfirmResult(c.result, c.content);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.errorCode, c.error);
    }
}

// The list is split at semicolons, and a part without a slash is skipped. The address joins the
// base and the whole part, while the local file joins the folder and the text after the last
// slash.
TEST(AlarmPicRules, AListOfPathsGivesOnePicturePerPartWithAFolder)
{
    // Of the four parts here, "noslash.jpg" has no folder and the third is empty, so two pictures
    // remain, in list order.
    const auto pictures = alarm_pic::PicturesOfList(L"up/2024/a.jpg;noslash.jpg;;x/y/b.png", L"http://h:80/",
                                                    L"/tmp/pics/");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].url, L"http://h:80/up/2024/a.jpg");
    EXPECT_EQ(pictures[0].file, L"/tmp/pics/a.jpg");
    EXPECT_FALSE(pictures[0].downloaded);
    EXPECT_EQ(pictures[1].url, L"http://h:80/x/y/b.png");
    EXPECT_EQ(pictures[1].file, L"/tmp/pics/b.png");
    EXPECT_TRUE(alarm_pic::PicturesOfList(L"", L"http://h/", L"/t/").empty());
    EXPECT_TRUE(alarm_pic::PicturesOfList(L"a.jpg;b.jpg", L"http://h/", L"/t/").empty());
}

// The file name is the text after the last slash, with characters replaced so that it names an
// entry directly in the folder. Without this, a name of ".." would mean the parent folder.
TEST(AlarmPicRules, NamesFromTheServerStayInsideTheFolder)
{
    struct Case {
        const wchar_t* part;
        const wchar_t* file;
    };
    // A name made of dots alone gets one underscore per dot, and an empty name becomes a single
    // underscore. Backslashes and control characters are replaced one for one, so \a\n gives two
    // underscores. Dots inside a longer name stay, as in "a_.._b.jpg".
    const Case cases[] = {
        {L"x/..", L"/t/__"},
        {L"x/.", L"/t/_"},
        {L"x/", L"/t/_"},
        {L"x/a\\..\\b.jpg", L"/t/a_.._b.jpg"},
        {L"x/bell\a\n.jpg", L"/t/bell__.jpg"},
        {L"../../etc/passwd", L"/t/passwd"},
    };
    for (const Case& c : cases) {
        const auto pictures = alarm_pic::PicturesOfList(c.part, L"http://h/", L"/t/");
        ASSERT_EQ(pictures.size(), 1u) << c.part;
        EXPECT_EQ(pictures[0].file, c.file);
    }
}

// Stepping goes round in both directions: after index 1 of 2 comes 0, and before index 0 of 3
// comes 2. The position text counts from one.
TEST(AlarmPicRules, SteppingWrapsAndButtonsFollowCountAndDownload)
{
    EXPECT_EQ(alarm_pic::NextIndex(1, 2), 0);
    EXPECT_EQ(alarm_pic::NextIndex(0, 2), 1);
    EXPECT_EQ(alarm_pic::PreviousIndex(0, 3), 2);
    EXPECT_EQ(alarm_pic::PreviousIndex(2, 3), 1);
    // A count of 0 has to be handled apart, because a remainder by zero is undefined in C++.
    EXPECT_EQ(alarm_pic::NextIndex(0, 0), 0);
    EXPECT_EQ(alarm_pic::PositionText(1, 2), L"2/2");

    // A single picture has nothing to step to, but it can still be refreshed or cancelled.
    const alarm_pic::PicButtons one = alarm_pic::DecideButtons(1, false);
    EXPECT_FALSE(one.previous);
    EXPECT_FALSE(one.next);
    EXPECT_TRUE(one.refresh);
    EXPECT_TRUE(one.cancel);
    const alarm_pic::PicButtons two = alarm_pic::DecideButtons(2, false);
    EXPECT_TRUE(two.previous && two.next);
    // A running download switches off all four buttons, although two pictures would otherwise
    // allow stepping.
    const alarm_pic::PicButtons busy = alarm_pic::DecideButtons(2, true);
    EXPECT_FALSE(busy.previous || busy.next || busy.refresh || busy.cancel);
}

// OnDownloadNotice reports finished for state 1 while a download is running, and asks for the
// picture if the result is also 2. Other states leave the download running whatever their result.
TEST(AlarmPicRules, OnlyTheEndOfARunningDownloadUnlocks)
{
    struct Case {
        bool downloading;
        int state, result;
        bool finished, show;
    };
    // The last row has the same state and result as the whole-file row but no running download, so
    // a stray notice neither unlocks the buttons nor shows a picture.
    const Case cases[] = {
        {true, 2, 1000, false, false},  // start
        {true, 0, 500, false, false},   // progress
        {true, 1, 2, true, true},       // whole file
        {true, 1, 0, true, false},      // failed
        {true, 1, 1, true, false},
        {true, 7, 2, false, false},     // unknown state
        {false, 1, 2, false, false},    // nothing runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.downloading << " " << c.state << " " << c.result);
        const alarm_pic::DownloadStep step = alarm_pic::OnDownloadNotice(c.downloading, c.state, c.result);
        EXPECT_EQ(step.finished, c.finished);
        EXPECT_EQ(step.showPicture, c.show);
    }
}

} // namespace alarm_windows_rules_test
