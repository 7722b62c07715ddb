// The talkback request window's decisions without a display: arrival,
// accept and reject rows, the timer's time-outs and prompt sound on the
// test clocks, and the settings dialog's enables and stores.
#include "tarvenor/video/voice/requests/request_options_rules.h"
#include "tarvenor/video/voice/requests/request_tb_rules.h"

#include "base/fleet_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace request_tb_rules;

// The settings files of the test's own user folder.
CConfigPelquinINI& RequestSettings()
{
    // A function-local static runs the lambda once, on the first call in the process. Later calls
    // get the same settings object, so a value written by one test is still there in the next
    // unless it is put back.
    static const bool placed = [] {
        CMgrConfig config;
        config.Init(0);
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        return true;
    }();
    (void)placed;
    return *CStaticObject<CConfigPelquinINI>::GetInstance();
}

// Gives the queue tests four registered devices, ids 1 to 4, and a clock that moves only when a
// test advances it.
class RequestTbRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int id = 1; id <= 4; ++id) {
            const long dev = COMMONFACTORYDEV_CreateObject(1);
            _tagGPSVehiDevRelation rel{};
            rel.nDevID = id;
            rel.nDevType = 1;
            // The copy brings no terminator along; the zero-initialised rel supplies it, so "T1"
            // stays a proper string.
            const std::string number = "T" + std::to_string(id);
            std::memcpy(rel.szDevIDNO, number.data(), number.size());
            COMMONDEV_SetDevRelationInfo(dev, &rel);
            m_devices.push_back(dev);
        }
        COMMONMGRDEV_UpdateDevInfo(m_devices.data(), static_cast<int>(m_devices.size()));
        // Written before every fixture test because the settings outlive a test, and two of the
        // tests below set this to 0.
        RequestSettings().WriteIniInt(INI_ID_DEV_REQUEST_TIPTIME, 10);
    }
    void TearDown() override
    {
        // The manager was handed these device handles in SetUp, so its list is released before the
        // objects themselves are deleted.
        COMMONMGRDEV_FreeDevInfo();
        for (long dev : m_devices)
            COMMONFACTORYDEV_DeleteObject(dev);
    }

    // Device ids of the rows, top to bottom.
    static std::vector<int> Rows(CRequestTalkbackMgr& queue)
    {
        std::vector<int> ids;
        // The null returned past the last row ends the walk, so no separate row count is needed.
        for (int row = 0; CRequestInfo* entry = queue.FindRequestFromIndex(row); ++row)
            ids.push_back(entry->GetDevID());
        return ids;
    }

    // Being a member, the manual clock is in place before SetUp and lasts until after TearDown. It
    // counts milliseconds and starts well away from zero.
    platform::ScopedManualTicks m_ticks{1000000};
    // The fixture owns these objects; TearDown deletes them.
    std::vector<long> m_devices;
};

} // namespace

TEST(RequestTbRules, ArrivalIsTakenOnlyFromAKnownDeviceNotInTalkback)
{
    struct Case {
        bool layout, known, inTalkback, setting157;
        bool take, show;
    };
    // A request is taken when layout and known are true and inTalkback is false. setting157 never
    // affects that; it only decides whether a taken request also brings up the window, as the
    // first two rows show.
    const Case cases[] = {
        {true, true, false, true, true, true},   {true, true, false, false, true, false},
        {false, true, false, true, false, false}, {true, false, false, true, false, false},
        {true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        const Arrival arrival = DecideArrival(c.layout, c.known, c.inTalkback, c.setting157);
        EXPECT_EQ(arrival.take, c.take) << c.layout << c.known << c.inTalkback << c.setting157;
        EXPECT_EQ(arrival.showWindow, c.show) << c.layout << c.known << c.inTalkback << c.setting157;
    }
}

TEST(RequestTbRules, AcceptRowAndRejectOrder)
{
    EXPECT_EQ(AcceptRow(-1, 2), -1); // no selection, two rows: nothing
    EXPECT_EQ(AcceptRow(-1, 1), 0);  // no selection, one row: that row
    EXPECT_EQ(AcceptRow(-1, 0), -1);
    EXPECT_EQ(AcceptRow(1, 2), 1);
    EXPECT_EQ(AcceptRow(2, 2), -1); // a mark past the rows
    // The rows come back highest first whatever order they were marked in, because deleting a row
    // moves the ones below it up. Going downwards, the indexes still to be deleted stay right.
    EXPECT_EQ(RejectRows({0, 2, 1}, 3), (std::vector<int>{2, 1, 0}));
    // No marks: the only row is meant, the same fallback as in AcceptRow. With two rows the choice
    // would be unclear, so the next check expects nothing to be rejected.
    EXPECT_EQ(RejectRows({}, 1), (std::vector<int>{0}));
    EXPECT_EQ(RejectRows({}, 2), (std::vector<int>{}));
}

TEST_F(RequestTbRulesTest, RejectOfSeveralRowsDeletesTheChosenOnes)
{
    CRequestTalkbackMgr queue;
    queue.InsertRequest(1);
    queue.InsertRequest(2);
    queue.InsertRequest(3); // rows: 3, 2, 1
    // Deletes row 2 (device 1) and then row 0 (device 3), leaving device 2. In the order 0, 2 the
    // first delete would leave only two rows, and index 2 would no longer name device 1.
    for (const int row : RejectRows({0, 2}, 3))
        queue.DeleteRequest(row);
    EXPECT_EQ(Rows(queue), (std::vector<int>{2}));
}

// The time-outs themselves are the queue's (its own tests drive its clock):
// here which step does what.
TEST_F(RequestTbRulesTest, TimerStepFollowsTheRowCountThenThePendingRequests)
{
    CRequestTalkbackMgr queue;
    const PromptSettings quiet;
    // The second argument is the row count the window currently shows. The step compares it with
    // the queue and sets rowCount only when they differ.
    TimerStep step = RunTimerStep(queue, 0, quiet);
    EXPECT_FALSE(step.rowCount); // nothing at all: nothing changes
    EXPECT_FALSE(step.repaint);
    queue.InsertRequest(1);
    queue.InsertRequest(2);
    // The window still shows 0 rows while the queue has 2, so the new count is reported. The
    // caller must pass that count back in the next step, as the call with 2 does.
    step = RunTimerStep(queue, 0, quiet);
    EXPECT_EQ(step.rowCount, 2);
    EXPECT_TRUE(step.repaint);
    step = RunTimerStep(queue, 2, quiet);
    EXPECT_FALSE(step.rowCount);
    EXPECT_TRUE(step.repaint); // pending: the seconds left move on
    queue.DeleteRequest(0);
    // The window believes in 2 rows and the queue now has 1, so a shrinking queue is reported just
    // like a growing one.
    step = RunTimerStep(queue, 2, quiet);
    EXPECT_EQ(step.rowCount, 1);
    EXPECT_FALSE(step.promptFile);
}

TEST_F(RequestTbRulesTest, PromptOncePerNewRequestAtIntervalZero)
{
    // Replaces the 10 written by SetUp, which writes it again before the next fixture test.
    RequestSettings().WriteIniInt(INI_ID_DEV_REQUEST_TIPTIME, 0);
    PromptSettings prompt;
    prompt.play = true;
    prompt.file = L"ring.wav";
    CRequestTalkbackMgr queue;
    int rows = 0;
    int plays = 0;
    // Stands in for the window's timer: one step every 500 ms of test time, with the reported row
    // count carried over to the next step.
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const TimerStep step = RunTimerStep(queue, rows, prompt);
            // Without this feedback the step would go on seeing a changed row count and would
            // never get as far as the prompt.
            if (step.rowCount)
                rows = *step.rowCount;
            if (step.promptFile) {
                EXPECT_EQ(*step.promptFile, L"ring.wav");
                ++plays;
            }
            m_ticks.Advance(500);
        }
    };
    queue.InsertRequest(1);
    // Six steps are 3 s. The first reports the row count, a later one plays the prompt, and the
    // rest must stay silent because the interval is 0.
    steps(6);
    EXPECT_EQ(plays, 1);
    queue.InsertRequest(2); // a second device
    steps(6);
    EXPECT_EQ(plays, 2);
    // Device 2 already has a request in the queue, yet asking again counts as new and prompts once
    // more.
    queue.InsertRequest(2); // the same device again
    steps(6);
    EXPECT_EQ(plays, 3);
}

TEST_F(RequestTbRulesTest, PromptRepeatsAtTheInterval)
{
    RequestSettings().WriteIniInt(INI_ID_DEV_REQUEST_TIPTIME, 0);
    PromptSettings prompt;
    prompt.play = true;
    prompt.file = L"ring.wav";
    prompt.intervalSeconds = 3;
    CRequestTalkbackMgr queue;
    queue.InsertRequest(1);
    // This step only settles the row count. No time passes before the loop, so the prompt found at
    // 0 ms also shows that this step didn't play it.
    RunTimerStep(queue, 0, prompt); // the row count
    std::vector<uint32_t> playedAt;
    // Fifteen steps from 0 to 7000 ms. The row count stays at 1, so each of them reaches the
    // prompt decision.
    for (uint32_t ms = 0; ms <= 7000; ms += 500) {
        if (RunTimerStep(queue, 1, prompt).promptFile)
            playedAt.push_back(ms);
        m_ticks.Advance(500);
    }
    // At once (the last prompt tick is far back), then every 3 s.
    EXPECT_EQ(playedAt, (std::vector<uint32_t>{0, 3000, 6000}));
}

TEST(RequestTbRules, PromptNeedsSoundFileAndPendingRequests)
{
    PromptSettings on;
    on.play = true;
    on.file = L"a.wav";
    // The arguments after the settings are the pending requests, those already prompted for, the
    // tick of the last prompt and the present tick.
    EXPECT_TRUE(PromptDue(on, 1, 0, 0, 0));
    EXPECT_FALSE(PromptDue(on, 0, 0, 0, 0));
    EXPECT_FALSE(PromptDue(on, 1, 1, 0, 0)); // interval 0: already prompted
    PromptSettings noFile = on;
    noFile.file.clear();
    EXPECT_FALSE(PromptDue(noFile, 1, 0, 0, 0));
    PromptSettings off = on;
    off.play = false;
    EXPECT_FALSE(PromptDue(off, 1, 0, 0, 0));
    PromptSettings every = on;
    every.intervalSeconds = 2;
    // 0xFFFFFC18 is 1000 ticks before the 32-bit counter wraps, so at 999 the unsigned difference
    // is 1999, just short of the 2 s interval; at 1000 it is 2000 and the prompt is due. With an
    // interval set, the 5 already prompted no longer blocks it.
    EXPECT_FALSE(PromptDue(every, 1, 5, 0xFFFFFC18u, 999)); // 1999 ms across the wrap
    EXPECT_TRUE(PromptDue(every, 1, 5, 0xFFFFFC18u, 1000));
}

TEST(RequestOptionsRules, EnablesFollowTheTwoChecks)
{
    using request_options_rules::DecideEnables;
    // The first check governs the tip time and the sound check box; the sound controls need both
    // checks.
    const auto both = DecideEnables(true, true);
    EXPECT_TRUE(both.tipTime && both.soundCheck && both.soundControls);
    const auto noSound = DecideEnables(true, false);
    EXPECT_TRUE(noSound.tipTime && noSound.soundCheck);
    EXPECT_FALSE(noSound.soundControls);
    // The sound check alone enables nothing. The negated "or" requires all three to be off.
    const auto off = DecideEnables(false, true);
    EXPECT_FALSE(off.tipTime || off.soundCheck || off.soundControls);
}

TEST(RequestOptionsRules, OkStoresTheFiveSettings)
{
    using namespace request_options_rules;
    // This test has no fixture, so this call also sets up the settings when the test runs by
    // itself.
    CConfigPelquinINI& settings = RequestSettings();
    // A known earlier value, so that finding bell.wav afterwards proves that Store replaced it.
    settings.WriteIniStr(INI_ID_REQUEST_VOICE_FILE, L"old.wav");
    Store(MakeStored(false, L"30", true, L"5", L"bell.wav"));
    EXPECT_EQ(settings.ReadIniInt(INI_ID_IS_PROC_DEV_REQUEST), 0);
    EXPECT_EQ(settings.ReadIniInt(INI_ID_DEV_REQUEST_TIPTIME), 30);
    EXPECT_EQ(settings.ReadIniInt(INI_ID_REQ_IS_PLAY_VOICE), 1);
    EXPECT_EQ(settings.ReadIniInt(INI_ID_REQ_VOICE_INTERVAL_TIME), 5);
    EXPECT_EQ(settings.ReadIniStr(INI_ID_REQUEST_VOICE_FILE), L"bell.wav");
    // No file chosen: the stored one stays.
    Store(MakeStored(true, L"0", false, L"0", L""));
    EXPECT_EQ(settings.ReadIniInt(INI_ID_IS_PROC_DEV_REQUEST), 1);
    EXPECT_EQ(settings.ReadIniInt(INI_ID_DEV_REQUEST_TIPTIME), 0);
    EXPECT_EQ(settings.ReadIniStr(INI_ID_REQUEST_VOICE_FILE), L"bell.wav");
    // The edits read as the system reads numbers: blanks, digits, then anything.
    const Stored read = MakeStored(true, L" 25", true, L"7x", L"");
    // The leading blank is skipped and reading stops at the first character that is no digit: "
    // 25" gives 25 and "7x" gives 7. Text with no leading number, like "abc" below, gives 0 and no
    // error.
    EXPECT_EQ(read.tipTimeSeconds, 25);
    EXPECT_EQ(read.intervalSeconds, 7);
    EXPECT_EQ(MakeStored(true, L"abc", true, L"", L"").tipTimeSeconds, 0);
    // The settings object is shared by the whole process, so these two values are put back for the
    // tests that follow.
    settings.WriteIniInt(INI_ID_DEV_REQUEST_TIPTIME, 10);
    settings.WriteIniInt(INI_ID_IS_PROC_DEV_REQUEST, 1);
}
