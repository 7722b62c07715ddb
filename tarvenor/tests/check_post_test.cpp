// The check-post list without a display: cells with the warning status, the
// row menu by state, answers written into a record, double clicks, and when
// the prompt sound plays.
#include "controls/window/messaging.h"
#include "platform/local_clock.h"
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/alarm/checkpost/check_post_rules.h"
#include "tarvenor/alarm/checkpost/dlg_check_post_voice_rules.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/tests/alarm_test_support.h"

#include <gtest/gtest.h>

namespace check_post_test {
namespace {

using namespace check_post;
using alarm_test_support::PackedTime;

// Covers check-post records from the plain rule functions up to the list and the tone settings.
// Records built by Query are answered through WriteAnswer or the list's SetAnswer, and the cell
// and text functions read the result back. The list reports outward in two ways: the answer opener
// is called at once, while change notices are posted to a view and arrive only when messages are
// dispatched. The prompt sound rule takes the tick as an argument, so its intervals are tested
// without waiting.
std::unique_ptr<_tagCheckPostRecord> Query(int queryId, const std::string& sender, const std::string& text,
                                           uint32_t time = PackedTime(2026, 12, 15, 8, 0, 0))
{
    auto record = std::make_unique<_tagCheckPostRecord>();
    record->Alarm.AlarmTime = time;
    record->Alarm.nParam2 = queryId;
    std::strncpy(record->Alarm.szDesc, sender.c_str(), sizeof record->Alarm.szDesc - 1);
    std::strncpy(record->Alarm.szText, text.c_str(), sizeof record->Alarm.szText - 1);
    return record;
}

// What the list posted to its view.
class ViewRecorder : public wnd::IMessageTarget {
public:
    // The target is registered for exactly the recorder's lifetime, and the id is what the list
    // posts to.
    ViewRecorder() : id(wnd::RegisterTarget(this)) {}
    ~ViewRecorder() { wnd::UnregisterTarget(id); }
    // Notices are kept in order of arrival. The row travels as an unsigned WPARAM, so it is cast
    // back through intptr_t to recover the -1 that stands for a change not tied to one row.
    LRESULT ReceiveMessage(uint32_t msg, WPARAM row, LPARAM, wnd::MessagePayload&) override
    {
        if (msg == CCheckPostList::kMsgChanged)
            rows.push_back(static_cast<int>(static_cast<intptr_t>(row)));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
    std::vector<int> rows;
};

TEST(CheckPostRules, CellsOfAnUnansweredAndAnAnsweredQuery)
{
    const auto open = Query(7, "Province", "Who is on duty?");
    auto answered = Query(8, "Province", "Report your name");
    // Only the second record is answered, so each column can be compared in both states.
    ASSERT_TRUE(WriteAnswer(answered.get(), "Operator Li", PackedTime(2026, 12, 15, 8, 1, 30)));

    // The first cell is the row index plus one. The answer time and answer text stay blank until
    // an answer is written, and the status reads Warning only up to then. The sender shows in no
    // cell, which is why SenderText is checked on its own.
    const std::vector<std::wstring> openCells = {L"1", L"2026-12-15 08:00:00", L"", L"Who is on duty?", L"", L"",
                                                 L"Warning"};
    const std::vector<std::wstring> answeredCells = {L"2", L"2026-12-15 08:00:00", L"2026-12-15 08:01:30",
                                                     L"Report your name", L"Operator Li", L"", L""};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(CellText(*open, 0, column), openCells[static_cast<size_t>(column)]) << column;
        EXPECT_EQ(CellText(*answered, 1, column), answeredCells[static_cast<size_t>(column)]) << column;
    }
    // Column 7 is one past the last, and it gives empty text rather than a failure.
    EXPECT_EQ(CellText(*open, 0, 7), L"");
    EXPECT_EQ(SenderText(*open), "Province");
    EXPECT_EQ(QueryText(*open), "Who is on duty?");

    const std::vector<Column> columns = Columns();
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_EQ(std::wstring(columns[0].heading), L"ID");
    EXPECT_EQ(columns[0].width, 45);
    EXPECT_EQ(columns[4].textId, 83049);
    EXPECT_EQ(columns[4].width, 350);
    EXPECT_EQ(std::wstring(columns[kStatusColumn].heading), L"Status");
    // The status column has no width, yet its text can still be read through CellText.
    EXPECT_EQ(columns[kStatusColumn].width, 0);
}

TEST(CheckPostRules, AnAnswerKeeps255BytesAndTheQueryEndsWithTheAlarmRecord)
{
    auto record = Query(1, "P", "");
    // A query text that fills the alarm record to its end, without a zero.
    char* query = reinterpret_cast<char*>(&record->Alarm) + offsetof(_tagGPSVehicleAlarm, szText);
    // The fill length is taken from the record's size, not from the field's, so no zero byte is
    // left before the end of the record and only its size can stop QueryText.
    std::memset(query, 'q', sizeof(_tagGPSVehicleAlarm) - offsetof(_tagGPSVehicleAlarm, szText));
    // Of the 300 bytes given, 255 are kept and the string still ends with a zero.
    ASSERT_TRUE(WriteAnswer(record.get(), std::string(300, 'a'), 77));
    EXPECT_EQ(std::string(record->szAnswer), std::string(255, 'a'));
    EXPECT_EQ(record->AnswerTime, 77u);
    EXPECT_EQ(QueryText(*record), std::string(320, 'q')) << "the answer is not read as the query's end";
    EXPECT_FALSE(WriteAnswer(nullptr, "x", 1));
}

TEST(CheckPostRules, RowMenuByState)
{
    const MenuEntry separator{0, 0};
    const MenuEntry remove{kCmdDelete, 10036}, clear{kCmdClear, 83050}, refresh{kCmdRefresh, 83051},
        voice{kCmdVoiceSettings, 83052};
    // Reading the facts by position: the first adds the delete entry, the second drops the clear
    // entry, and voice settings appear only when the third and fourth are both true. Refresh is
    // there in all five cases, with a separator before it even when nothing precedes it.
    struct Case {
        MenuFacts facts;
        std::vector<MenuEntry> entries;
    } cases[] = {
        {{false, true, false, false}, {separator, refresh}},
        {{false, true, true, true}, {separator, refresh, separator, voice}},
        {{false, false, true, false}, {clear, separator, refresh}},
        {{true, false, false, true}, {remove, clear, separator, refresh}},
        {{true, false, true, true}, {remove, clear, separator, refresh, separator, voice}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuEntries(c.facts), c.entries);
}

TEST(CheckPostRules, ThePromptPlaysAtOpeningAndAgainAfterTheInterval)
{
    const std::wstring file = L"check.wav";
    // Setting 211 = 30: at the opening, then every 30 s while the window stays open.
    CPromptSoundRule every30;
    EXPECT_FALSE(every30.Tick(true, 1, file, 30, 1000)) << "nothing opened since the start";
    every30.OnAnswerOpened();
    std::vector<uint32_t> played;
    // The start lies 65536 ms before the 32-bit counter wraps, so the play at 60000 falls before
    // the wrap and the one at 90000 after it. The loop must end on != because the end value is
    // numerically smaller than the start, and it is hit exactly since 95000 is a multiple of the
    // step.
    for (uint32_t tick = 0xFFFF0000u; tick != 0xFFFF0000u + 95000u; tick += 1000)
        if (every30.Tick(true, 1, file, 30, tick))
            played.push_back(tick - 0xFFFF0000u);
    EXPECT_EQ(played, (std::vector<uint32_t>{0, 30000, 60000, 90000})) << "across the tick counter's wrap";
    // The next play was due at 120000, so at 200000 only the window count of 0 holds it back.
    EXPECT_FALSE(every30.Tick(true, 0, file, 30, 0xFFFF0000u + 200000u)) << "no window open";

    // 0: once per opened window.
    CPromptSoundRule once;
    once.OnAnswerOpened();
    int plays = 0;
    // One hundred ticks pass with the same window open, and only the first one plays. A new
    // OnAnswerOpened is needed to arm the rule again.
    for (uint32_t tick = 0; tick < 100000; tick += 1000)
        plays += once.Tick(true, 1, file, 0, tick) ? 1 : 0;
    EXPECT_EQ(plays, 1);
    once.OnAnswerOpened();
    EXPECT_TRUE(once.Tick(true, 1, file, 0, 200000));

    // Off, or no file named: nothing, and the flag waits.
    CPromptSoundRule quiet;
    quiet.OnAnswerOpened();
    EXPECT_FALSE(quiet.Tick(false, 1, file, 0, 0));
    EXPECT_FALSE(quiet.Tick(true, 1, L"", 0, 0));
    // Both refused ticks leave the flag set, so a prompt is not lost while the sound is off or has
    // no file.
    EXPECT_TRUE(quiet.IsPlayNow());
}

TEST(CheckPostListTest, RecordsAnswersAndDoubleClicks)
{
    CCheckPostList list;
    ViewRecorder view;
    list.SetViewTarget(view.id);
    std::vector<int> opened;
    list.SetAnswerOpener([&](int index) { opened.push_back(index); });

    // A null record is dropped without a row and without a notice to the view.
    list.Add(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.HasUnanswered());
    list.Add(Query(1, "P", "first"));
    list.Add(Query(2, "P", "second"));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.HasUnanswered());
    EXPECT_EQ(list.GetCellText(1, 3), L"second");
    EXPECT_EQ(list.GetCellText(1, kStatusColumn), L"Warning");
    EXPECT_EQ(list.GetAt(2), nullptr);

    list.OpenMessage(1);
    // No messages have been dispatched yet, so this also shows that the opener is called directly.
    EXPECT_EQ(opened, std::vector<int>{1});

    // The answer window's path: 255 bytes and the local time now.
    platform::ScopedManualTime now(1797325200); // 2026-12-15 local
    ASSERT_TRUE(list.SetAnswer(1, "on duty"));
    // The manual clock stands still, so this reading gives the same second that SetAnswer stored,
    // and the packed times can be compared exactly.
    const SYSTEMTIME local = platform::GetLocalTime();
    EXPECT_EQ(list.GetAt(1)->AnswerTime,
              GpsTimePack(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond));
    EXPECT_EQ(list.GetCellText(1, 4), L"on duty");
    EXPECT_EQ(list.GetCellText(1, kStatusColumn), L"");
    EXPECT_FALSE(list.SetAnswer(5, "x"));
    list.OpenMessage(1);
    list.OpenMessage(9);
    EXPECT_EQ(opened, std::vector<int>{1}) << "an answered row and a row outside open nothing";
    // Row 0 is still open. Once it is removed below, the answered record is the only one left and
    // the flag turns false.
    EXPECT_TRUE(list.HasUnanswered());

    list.RemoveAt(7);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.HasUnanswered());
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);

    wnd::DispatchPendingMessages();
    // The two -1 at the front come from the two Add calls, the 1 from the answer to row 1, and the
    // last two from RemoveAt(0) and RemoveAll. The null record, the answer to row 5 and the
    // removal of row 7 changed nothing and so posted nothing.
    EXPECT_EQ(view.rows, (std::vector<int>{-1, -1, 1, -1, -1}));
    // The view is declared after the list and is destroyed first, so the list lets go of it while
    // it still exists.
    list.ReleaseViewTarget(view.id);
}

class CheckPostVoiceRulesTest : public alarm_test_support::AlarmSettingsFixture {};

TEST_F(CheckPostVoiceRulesTest, TheToneWindowReadsAndSavesItsThreeSettings)
{
    CConfigPelquinINI& settings = Settings();
    settings.WriteIniInt(INI_ID_IS_CHECK_POST_VOICE, 1);
    settings.WriteIniStr(INI_ID_CHECK_POST_VOICE_FILE, L"old.wav");
    settings.WriteIniInt(INI_ID_CHECK_POST_VOICE_TIME, 30);
    CheckPostVoiceState state = CCheckPostVoiceRules::Load(settings);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.file, L"old.wav");
    EXPECT_EQ(state.interval, L"30");
    EXPECT_TRUE(CCheckPostVoiceRules::FileControlsEnabled(state));
    EXPECT_EQ(CCheckPostVoiceRules::ListenPath(L"/sounds/", state), L"/sounds/old.wav");

    // No file chosen: the file setting keeps its value; the interval keeps 4 digits.
    state.enabled = false;
    state.file.clear();
    state.interval = L"123456";
    EXPECT_FALSE(CCheckPostVoiceRules::FileControlsEnabled(state));
    // With the tone off and no file chosen, the result is empty rather than the bare folder.
    EXPECT_EQ(CCheckPostVoiceRules::ListenPath(L"/sounds/", state), L"");
    CCheckPostVoiceRules::Save(settings, state);
    EXPECT_EQ(settings.ReadIniInt(INI_ID_IS_CHECK_POST_VOICE), 0);
    EXPECT_EQ(settings.ReadIniInt(INI_ID_CHECK_POST_VOICE_TIME), 1234);
    EXPECT_EQ(settings.ReadIniStr(INI_ID_CHECK_POST_VOICE_FILE), L"old.wav");

    state.file = L"new.wav";
    state.interval = L"0";
    // The tone is still off in this state, yet the new file name is stored, so saving the file
    // depends on the name and not on the switch. An interval of 0 is stored as it is.
    CCheckPostVoiceRules::Save(settings, state);
    EXPECT_EQ(settings.ReadIniStr(INI_ID_CHECK_POST_VOICE_FILE), L"new.wav");
    EXPECT_EQ(settings.ReadIniInt(INI_ID_CHECK_POST_VOICE_TIME), 0);
    // Sets the switch back to 1 after the saves above left it at 0.
    settings.WriteIniInt(INI_ID_IS_CHECK_POST_VOICE, 1);
}

} // namespace
} // namespace check_post_test
