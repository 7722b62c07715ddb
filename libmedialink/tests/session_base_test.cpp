// The session base: start and stop, polled messages, the release of the
// network objects, and the handle rule of the exports.
#include "media_session_fixture.h"
#include "tick_steps.h"

#include "libmedialink/media_global.h"
#include "libmedialink/session/io_base.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

#include <functional>

using namespace media_test;

namespace {
using SessionBaseTest = MediaSimFixture;
} // namespace

TEST_F(SessionBaseTest, StartAndStopAnswerOnceEach)
{
    // Without an answer to the address request the session stays in its running state, so the
    // results below do not depend on timing.
    Dir().SetSilent(true);
    MEDIALINK_HANDLE handle = nullptr;
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-ss", 0, 0, 0, 0, &handle), 0);
    // Stop answers 1 when nothing runs and 0 when it stopped something. The record search has it
    // the other way round, so the two results must not be handled alike.
    EXPECT_EQ(MEDIALINK_RAStopRealAudio(handle), 1);
    EXPECT_EQ(MEDIALINK_RAStartRealAudio(handle), 0);
    // A second start is refused and leaves the running session as it is; the stop that follows
    // still answers 0.
    EXPECT_EQ(MEDIALINK_RAStartRealAudio(handle), 1);
    EXPECT_EQ(MEDIALINK_RAStopRealAudio(handle), 0);
    EXPECT_EQ(MEDIALINK_RAStopRealAudio(handle), 1);
    EXPECT_EQ(MEDIALINK_RAStartRealAudio(handle), 0) << "a stopped session starts again";
    EXPECT_EQ(MEDIALINK_RACloseRealAudio(handle), 0) << "closing a running session stops it";
}

TEST_F(SessionBaseTest, PolledMessageIsTheLastOneAndIsTakenOnce)
{
    Dir().SetMediaAddressRefusal(45);
    MEDIALINK_HANDLE handle = nullptr;
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-poll", 0, 0, 0, 0, &handle), 0);
    // The cast holds only as long as the export hands out its session as a CIOBase pointer.
    auto* session = static_cast<CIOBase*>(handle);
    int message = 99;
    // GetMsg answers 1 while nothing is stored and 0 when it hands a message over; before the
    // start there can be none.
    EXPECT_EQ(session->GetMsg(message), 1);
    ASSERT_EQ(MEDIALINK_RAStartRealAudio(handle), 0);
    // The successful poll already takes the message, so its value is checked from the variable and
    // the next poll finds nothing.
    ASSERT_TRUE(Eventually([&] { return session->GetMsg(message) == 0; }));
    EXPECT_EQ(message, MEDIALINK_MSG_ADDR_REFUSED_45) << "stored without a callback";
    EXPECT_EQ(session->GetMsg(message), 1);
    MEDIALINK_RACloseRealAudio(handle);
}

TEST_F(SessionBaseTest, NetworkObjectsAreDeletedBySweepAfterStopOncePoolFreedThem)
{
    // Time stands still except where the test moves it, so the sweeps follow the steps of
    // AdvanceUntil and not the speed of the machine.
    platform::ScopedManualTicks clock(1000);
    Dir().SetSilent(true);
    CGlobal& global = CGlobal::Instance();
    // CGlobal is shared by the whole process. Objects left by other tests would spoil the exact
    // counts of 2 below, so the list is emptied first.
    ASSERT_TRUE(AdvanceUntil(clock, CGlobal::kSweepMs, [&] { return global.ReleaseCount() == 0; }))
        << "what earlier tests left";

    MEDIALINK_HANDLE handle = nullptr;
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-sweep", 0, 0, 0, 0, &handle), 0);
    ASSERT_EQ(MEDIALINK_RAStartRealAudio(handle), 0);
    EXPECT_EQ(global.ReleaseCount(), 2u) << "the address request and the connection";
    // Sweep returns how many objects remain, not how many it deleted: both are still owned, so a
    // sweep called now must leave them.
    EXPECT_EQ(global.Sweep(), 2u) << "kept while the session owns them";

    // Stopping ends the session's ownership, but the pool may still hold the objects for a while.
    // The check therefore repeats over several sweeps instead of expecting 0 at once.
    ASSERT_EQ(MEDIALINK_RAStopRealAudio(handle), 0);
    // The library's own sweep deletes them once the pool let them go.
    EXPECT_TRUE(AdvanceUntil(clock, CGlobal::kSweepMs, [&] { return global.ReleaseCount() == 0; }));
    MEDIALINK_RACloseRealAudio(handle);
}

TEST(SessionExports, NullMinusOneAndOtherFamiliesAreRefused)
{
    // Each export is wrapped to take just a handle, so one loop can test them all and name the one
    // that fails. A null callback is accepted on a real session, as the next test shows, so the 1
    // is the answer to the handle.
    const std::vector<std::pair<const char*, std::function<int(MEDIALINK_HANDLE)>>> exports = {
        {"SetRealServer", [](MEDIALINK_HANDLE h) { return MEDIALINK_SetRealServer(h, "x", 1, 0); }},
        {"GetFlowRate", [](MEDIALINK_HANDLE h) { int r; return MEDIALINK_GetFlowRate(h, &r); }},
        {"RASetRAudioMsgCallBack", [](MEDIALINK_HANDLE h) { return MEDIALINK_RASetRAudioMsgCallBack(h, nullptr, nullptr); }},
        {"RAStartRealAudio", [](MEDIALINK_HANDLE h) { return MEDIALINK_RAStartRealAudio(h); }},
        {"RAStopRealAudio", [](MEDIALINK_HANDLE h) { return MEDIALINK_RAStopRealAudio(h); }},
        {"RAPlaySound", [](MEDIALINK_HANDLE h) { return MEDIALINK_RAPlaySound(h, 1); }},
        {"RASetVolume", [](MEDIALINK_HANDLE h) { return MEDIALINK_RASetVolume(h, 50); }},
        {"RASetRealServer", [](MEDIALINK_HANDLE h) { return MEDIALINK_RASetRealServer(h, "x", 1, 0); }},
        {"RACloseRealAudio", [](MEDIALINK_HANDLE h) { return MEDIALINK_RACloseRealAudio(h); }},
        {"TBSetTalkbackMsgCallBack", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBSetTalkbackMsgCallBack(h, nullptr, nullptr); }},
        {"TBSetAudioDataCB", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBSetAudioDataCB(h, nullptr, nullptr); }},
        {"TBInputAudioData", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBInputAudioData(h, "ab", 2, 4, 0, 0); }},
        {"TBStartTalkback", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBStartTalkback(h); }},
        {"TBStopTalkback", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBStopTalkback(h); }},
        {"TBPlaySound", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBPlaySound(h, 1); }},
        {"TBSetVolume", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBSetVolume(h, 50); }},
        {"TBSetRealServer", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBSetRealServer(h, "x", 1, 0); }},
        {"TBCloseTalkback", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBCloseTalkback(h); }},
        {"TBCloseTalkbackTran", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBCloseTalkbackTran(h); }},
        {"BCSetBroadcastMsgCallBack", [](MEDIALINK_HANDLE h) { return MEDIALINK_BCSetBroadcastMsgCallBack(h, nullptr, nullptr); }},
        {"BCAddDevice", [](MEDIALINK_HANDLE h) { return MEDIALINK_BCAddDevice(h, "d", 0); }},
        {"BCDelDevice", [](MEDIALINK_HANDLE h) { return MEDIALINK_BCDelDevice(h, "d", 0); }},
        {"BCStartBroadcast", [](MEDIALINK_HANDLE h) { return MEDIALINK_BCStartBroadcast(h); }},
        {"BCStopBroadcast", [](MEDIALINK_HANDLE h) { return MEDIALINK_BCStopBroadcast(h); }},
        {"BCSetRealServer", [](MEDIALINK_HANDLE h) { return MEDIALINK_BCSetRealServer(h, "x", 1, 0); }},
        {"BCCloseBroadcast", [](MEDIALINK_HANDLE h) { return MEDIALINK_BCCloseBroadcast(h); }},
    };
    for (const auto& [name, call] : exports) {
        EXPECT_EQ(call(nullptr), 1) << name;
        // Minus one is refused like null, before anything is read through the pointer.
        EXPECT_EQ(call(reinterpret_cast<MEDIALINK_HANDLE>(-1)), 1) << name;
    }
    // An open needs somewhere to store the handle, so a null output pointer is refused too.
    EXPECT_EQ(MEDIALINK_RAOpenRealAudio("d", 0, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(MEDIALINK_TBOpenTalkback("d", 0, 0, nullptr), 1);
    EXPECT_EQ(MEDIALINK_BCOpenBroadcast(nullptr), 1);

    // A handle of another family is refused by the family's own exports.
    MEDIALINK_HANDLE audio = nullptr;
    MEDIALINK_HANDLE broadcast = nullptr;
    // The sessions are opened but not started; the family check needs no more than an existing
    // object.
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("d", 0, 0, 0, 0, &audio), 0);
    ASSERT_EQ(MEDIALINK_BCOpenBroadcast(&broadcast), 0);
    EXPECT_EQ(MEDIALINK_RAStartRealAudio(broadcast), 1);
    EXPECT_EQ(MEDIALINK_BCAddDevice(audio, "d", 0), 1);
    EXPECT_EQ(MEDIALINK_TBInputAudioData(audio, "ab", 2, 4, 0, 0), 1);
    EXPECT_EQ(MEDIALINK_TBCloseTalkback(audio), 1);
    // A refused close must leave the object alone: both closes by the right family further down
    // have to find it alive and answer 0.
    EXPECT_EQ(MEDIALINK_RACloseRealAudio(broadcast), 1);
    EXPECT_EQ(MEDIALINK_RACloseRealAudio(audio), 0);
    EXPECT_EQ(MEDIALINK_BCCloseBroadcast(broadcast), 0);
}

// A record search or download handle is no media session, and a media
// session is no search or download: the shared exports refuse them.
TEST(SessionExports, SearchAndDownloadHandlesAreNoMediaSessions)
{
    MEDIALINK_HANDLE search = nullptr;
    MEDIALINK_HANDLE download = nullptr;
    MEDIALINK_HANDLE talk = nullptr;
    ASSERT_EQ(MEDIALINK_SFOpenSrchFile(&search, "d", 1, 0), 0);
    ASSERT_EQ(MEDIALINK_DFOpenDownFile(&download, 2), 0);
    ASSERT_EQ(MEDIALINK_TBOpenTalkback("d", 0, 0, &talk), 0);
    ASSERT_NE(search, nullptr);
    ASSERT_NE(download, nullptr);

    // These four take a media session of any family: the talkback handle gets 0 even from the RA
    // callback setter, while RAStartRealAudio refuses another family's handle.
    const std::vector<std::pair<const char*, std::function<int(MEDIALINK_HANDLE)>>> sessionExports = {
        {"GetFlowRate", [](MEDIALINK_HANDLE h) { int r = 0; return MEDIALINK_GetFlowRate(h, &r); }},
        {"SetRealServer", [](MEDIALINK_HANDLE h) { return MEDIALINK_SetRealServer(h, "x", 1, 0); }},
        {"RASetRAudioMsgCallBack", [](MEDIALINK_HANDLE h) { return MEDIALINK_RASetRAudioMsgCallBack(h, nullptr, nullptr); }},
        {"TBSetTalkbackMsgCallBack", [](MEDIALINK_HANDLE h) { return MEDIALINK_TBSetTalkbackMsgCallBack(h, nullptr, nullptr); }},
    };
    for (const auto& [name, call] : sessionExports) {
        // The talkback handle in the third check is the control: without it, an export that
        // refused everything would pass.
        EXPECT_EQ(call(search), 1) << name << " took a search handle";
        EXPECT_EQ(call(download), 1) << name << " took a download handle";
        EXPECT_EQ(call(talk), 0) << name << " refused a media session";
    }

    int kind = 0;
    int value = 0;
    // The other direction: the search and download exports have to recognize a media session as
    // foreign before they use it as one of their own objects.
    EXPECT_EQ(MEDIALINK_DFGetDFileMsg(talk, &kind, &value), 1);
    EXPECT_EQ(MEDIALINK_DFGetFlowRate(talk, &value), 1);
    EXPECT_EQ(MEDIALINK_SFSetSearchParam(talk, 1), 1);
    EXPECT_EQ(MEDIALINK_SFCloseSearchFile(talk), 1) << "a media session is not deleted as a search";
    EXPECT_EQ(MEDIALINK_DFCloseDownFile(talk), 1);
    // This succeeds only if the two refused closes above left the session in place.
    EXPECT_EQ(MEDIALINK_TBCloseTalkback(talk), 0);
    EXPECT_EQ(MEDIALINK_SFCloseSearchFile(search), 0);
    EXPECT_EQ(MEDIALINK_DFCloseDownFile(download), 0);
}
