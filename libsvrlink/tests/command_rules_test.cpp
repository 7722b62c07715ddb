// The command manager's rules through the exports: refusals, time-outs and
// resends on the manual clock, result 22, the reply filter, unusable reply
// blocks, the release rules and the sequence numbers.
#include "libsvrlink/command/mng_cmd_user.h"
#include "libsvrlink/tests/command_fixture.h"

namespace command_test {
namespace {

// Checks how commands live and end in the manager, mostly with the motion read as the sample
// command. A test scripts the simulated server first, because the answer is picked when the
// request arrives, then sends through an export and moves the manual clock by the manager's own
// constants. Results are counted in two sinks, one for the command's callback and one for the
// manager's, while the manager's counters show what it still keeps. Checks that nothing happened
// need a wait first, either for a handled datagram or a short real pause.
constexpr const char* kRulesDev = "DEV-1";

class CommandRules : public CommandFixture {
protected:
    // Reads the motion parameters of kRulesDev (a 44-byte kept block) into the command sink.
    int ReadMotion(SVRLINK_MCHANDLE* handle = nullptr)
    {
        // The 1 comes back as the first message value. Without a handle pointer the caller holds
        // only the message, so releasing that is enough to let the command go.
        return SVRLINK_MCReadMotionParam(kRulesDev, 1, &cmdSink, &MsgSink::Callback, handle);
    }
    static constexpr uint8_t kType = 2;
    static constexpr uint16_t kCommand = 19;   // the motion read: keeps a 44-byte block
};

class CommandBeforeLogin : public CommandFixture {
protected:
    // Set in the constructor because gtest calls SetUp after it, and SetUp reads the flag to
    // decide on the login.
    CommandBeforeLogin() { m_login = false; }
};

TEST_F(CommandBeforeLogin, QueueIsRefusedWith101AndNothingIsKept)
{
    // Starts as a non-null dummy, so the null check below proves that the export itself cleared
    // it.
    SVRLINK_MCHANDLE handle = reinterpret_cast<SVRLINK_MCHANDLE>(0x1);
    EXPECT_EQ(SVRLINK_MCFreePresetGet(kRulesDev, 1, &cmdSink, &MsgSink::Callback, &handle), 101);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(SVRLINK_MCSendSMS(kRulesDev, 1, "139", "text"), 101);
    EXPECT_EQ(Mgr().CommandCount(), 0u);
    // Goes past the resend and the give-up time together, so a command kept by mistake would have
    // had its chance to report.
    Step(CIMngCmdMgr::kGiveUpMs + CIMngCmdMgr::kResendMs);
    EXPECT_EQ(cmdSink.Count() + mgrSink.Count(), 0u);
}

TEST_F(CommandRules, InputsLongerThanTheirFieldsAreRefusedAndNothingIsSent)
{
    // One character too many: the field has 32 bytes and needs one for the terminator. The second
    // half of the test sends 31.
    const std::string id32(32, 'D');
    const std::string phone32(32, '1');
    // The SMS text is the exception to the terminator rule: 140 characters are accepted further
    // down, so 141 is the first length refused.
    const std::string text141(141, 's');
    const std::string text256(256, 't');
    const std::string text1024(1024, 'm');
    const std::vector<uint8_t> data257(257, 1);
    const std::vector<int32_t> types(CIMngCmdSetUsrAlarmShield::kMaxTypes + 1, 3);
    auto cb = &MsgSink::Callback;
    SVRLINK_MCHANDLE handle = nullptr;

    EXPECT_EQ(SVRLINK_MCSendSMS(id32.c_str(), 1, "139", "x"), 1);
    EXPECT_EQ(SVRLINK_MCSendSMS(kRulesDev, 1, phone32.c_str(), "x"), 1);
    EXPECT_EQ(SVRLINK_MCSendSMSEx(kRulesDev, 1, "139", text141.c_str()), 1);
    EXPECT_EQ(SVRLINK_MCSendText(kRulesDev, text256.c_str(), &cmdSink, cb), 1);
    EXPECT_EQ(SVRLINK_MCSendTextMoreEx(kRulesDev, text1024.c_str(), &cmdSink, cb), 1);
    EXPECT_EQ(SVRLINK_MCSendCtrl(kRulesDev, 1, text256.c_str(), "pw"), 1);
    EXPECT_EQ(SVRLINK_MCSendUserText(1, text256.c_str(), 0, 0, &cmdSink, cb, &handle), 1);
    EXPECT_EQ(SVRLINK_MCTransparentPortData(kRulesDev, 1, data257.data(), 257, &cmdSink, cb, &handle), 1);
    // A null pointer is refused when a length comes with it, before any data is read; the null
    // list with a count of 2 below is the same case.
    EXPECT_EQ(SVRLINK_MCTransparentPortData(kRulesDev, 1, nullptr, 4, &cmdSink, cb, &handle), 1);
    EXPECT_EQ(SVRLINK_MCSetUsrAlarmShield(types.data(), static_cast<int>(types.size()), &cmdSink, cb, &handle), 1);
    EXPECT_EQ(SVRLINK_MCSetUsrAlarmShield(types.data(), -1, &cmdSink, cb, &handle), 1);
    EXPECT_EQ(SVRLINK_MCSetUsrAlarmShield(nullptr, 2, &cmdSink, cb, &handle), 1);
    EXPECT_EQ(SVRLINK_MCAddMapMarker(nullptr, &cmdSink, cb, &handle), 1);
    EXPECT_EQ(SVRLINK_MCTransparentConfig(kRulesDev, 1, nullptr, &cmdSink, cb, &handle), 1);
    EXPECT_EQ(SVRLINK_MCReadDevStatus(id32.c_str(), &cmdSink, cb), 1);
    // The handle was passed to several of the refused calls and must still be null, so a caller
    // has nothing to release after a refusal.
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(Mgr().CommandCount(), 0u);

    // The most each field takes still goes: 140 SMS characters fill the field
    // without a terminator, the message keeps the whole text terminated.
    const std::string text140(140, 'q');
    const std::vector<uint8_t> data256(256, 2);
    ASSERT_EQ(SVRLINK_MCSendSMS(std::string(31, 'D').c_str(), 1, std::string(31, '1').c_str(), text140.c_str()), 0);
    ASSERT_EQ(SVRLINK_MCTransparentPortData(kRulesDev, 1, data256.data(), 256, &cmdSink, cb, nullptr), 0);
    ASSERT_TRUE(mgrSink.WaitCount(1));
    ASSERT_TRUE(cmdSink.WaitCount(1));
    const auto sms = Logged(2, 3);
    ASSERT_EQ(sms.size(), 1u);
    // Reads exactly 140 characters, offsets 68 to 207, since there is no terminator to stop at.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sms[0].payload.data()) + 68, 140), text140);
    // Offset 35 is the last byte of the 32-byte id field that starts at 4; with 31 characters it
    // remains the terminator.
    EXPECT_EQ(sms[0].payload[4 + 31], 0);
    EXPECT_EQ(TextAt(mgrSink.Get(0).copy.nValue[3]), text140);
    const auto port = Logged(2, 36);
    ASSERT_EQ(port.size(), 1u);
    uint32_t length = 0;
    // Offset 292 follows the 256-byte data field that starts at 36, so a full field must not spill
    // into the length.
    std::memcpy(&length, port[0].payload.data() + 292, 4);
    EXPECT_EQ(length, 256u);

    // Nothing else reached the server: the refused commands sent nothing.
    size_t commands = 0;
    // Logins are left out because the fixture has logged in already; the two requests that remain
    // are the SMS and the port data.
    for (const sim::RequestRecord& r : sim.Directory().Requests())
        if (r.valid && r.type != kNetTypeLogin)
            ++commands;
    EXPECT_EQ(commands, 2u);
}

TEST_F(CommandRules, PasswordsTravelAndReturnOnlyAsDigests)
{
    ASSERT_EQ(SVRLINK_MCChangeUsrPwd("old-secret", "new-secret", &cmdSink, &MsgSink::Callback, nullptr), 0);
    ASSERT_EQ(SVRLINK_MCSendCtrl(kRulesDev, 1, "", ""), 0);
    // Both requests must be in the log before their first entries are taken below.
    ASSERT_TRUE(WaitLogged(1, 9));
    ASSERT_TRUE(WaitLogged(2, 7));
    const auto change = Logged(1, 9)[0].payload;
    const std::string bytes(change.begin(), change.end());
    // Both passwords contain this word, so one search over the whole body, zeros included, covers
    // the old and the new one.
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // The second digest starts at 256 and is read up to the first zero byte behind it.
    EXPECT_EQ(std::string(bytes.c_str() + 256), Md5("new-secret"));
    // An empty control password sends 256 zero bytes.
    const auto ctrl = Logged(2, 7)[0].payload;
    EXPECT_EQ(std::vector<uint8_t>(ctrl.begin() + 292, ctrl.end()), std::vector<uint8_t>(256, 0));

    // Only the password change reports to this sink; the control command has no callback of its
    // own.
    ASSERT_TRUE(cmdSink.WaitCount(1));
    const auto msg = cmdSink.Get(0).copy;
    EXPECT_EQ(msg.nResult, 0);
    EXPECT_EQ(TextAt(msg.nValue[0]), Md5("old-secret"));
    EXPECT_EQ(TextAt(msg.nValue[1]), Md5("new-secret"));
}

TEST_F(CommandRules, WithoutReplyTheLastTryIsReportedAs101After21Seconds)
{
    Peer().SetAnswer(kType, kCommand, Drop());
    for (int retries : {1, 2}) {
        SCOPED_TRACE(retries);
        // The count includes the first send: 1 means no resend at all, 2 means one.
        SVRLINK_SetRecntCount(retries);
        sim.Directory().ClearRequests();
        const size_t before = cmdSink.Count();
        ASSERT_EQ(ReadMotion(), 0);
        ASSERT_TRUE(WaitLogged(kType, kCommand, 1));
        for (int resend = 1; resend < retries; ++resend) {
            // Stops one tick short of the resend time, so the next step proves that the resend
            // comes at the limit and not earlier.
            Step(CIMngCmdMgr::kResendMs - CIMngCmdMgr::kTickMs);
            // Real time has to pass here, or a datagram sent too early might not be logged yet
            // when it is counted.
            Settle();
            EXPECT_EQ(Logged(kType, kCommand).size(), static_cast<size_t>(resend));
            Step(CIMngCmdMgr::kTickMs);
            ASSERT_TRUE(WaitLogged(kType, kCommand, resend + 1));
        }
        // The give-up time runs from the last send. With 2 tries the report therefore comes after
        // kResendMs plus kGiveUpMs, with 1 try after kGiveUpMs alone.
        Step(CIMngCmdMgr::kGiveUpMs - CIMngCmdMgr::kTickMs);
        Settle();
        EXPECT_EQ(cmdSink.Count(), before);
        Step(CIMngCmdMgr::kTickMs);
        ASSERT_TRUE(cmdSink.WaitCount(before + 1));
        EXPECT_EQ(cmdSink.Get(before).copy.nResult, kMngCmdResultTimeout);
        // Giving up must not send again, so the log holds exactly as many datagrams as tries.
        EXPECT_EQ(Logged(kType, kCommand).size(), static_cast<size_t>(retries));
        // The same sequence number went out every time.
        const auto sent = Logged(kType, kCommand);
        EXPECT_EQ(sent.front().sequence, sent.back().sequence);
    }
}

TEST_F(CommandRules, Result22OnTheFirstSendIsResentTenSecondsLater)
{
    sim::CommandAnswer noResponse = Answer(kMngCmdResultDevNoResp, {});
    // Queued for one request only; the resend finds the queue empty and gets the normal answer.
    Peer().QueueNext({noResponse});
    // Read before the send. Waiting for the counter to pass it shows that the 22 was handled, so
    // the empty sink afterwards means it was held back and not merely late.
    const uint64_t datagrams = Mgr().DatagramCount();
    ASSERT_EQ(ReadMotion(), 0);
    ASSERT_TRUE(WaitDatagrams(datagrams));
    EXPECT_EQ(cmdSink.Count(), 0u);

    Step(CIMngCmdMgr::kResendMs);
    ASSERT_TRUE(cmdSink.WaitCount(1));
    EXPECT_EQ(cmdSink.Get(0).copy.nResult, 0);
    // Two requests arrived: the one answered with 22 and its resend.
    EXPECT_EQ(Peer().Received(kType, kCommand), 2);

    // On the second send a 22 is the result.
    Peer().QueueNext({noResponse, noResponse});
    const uint64_t more = Mgr().DatagramCount();
    ASSERT_EQ(ReadMotion(), 0);
    ASSERT_TRUE(WaitDatagrams(more));
    // The fixture allows two sends, so this resend is the last one and its 22 has to be reported.
    Step(CIMngCmdMgr::kResendMs);
    ASSERT_TRUE(cmdSink.WaitCount(2));
    EXPECT_EQ(cmdSink.Get(1).copy.nResult, kMngCmdResultDevNoResp);
}

TEST_F(CommandRules, RepliesOutsideTheFilterOrFromAnotherSenderAreDropped)
{
    // An otherwise default answer with a single deviation, so a drop can only be due to that
    // deviation.
    struct Case {
        const char* name;
        sim::CommandAnswer answer;
    };
    std::vector<Case> cases(4);
    cases[0] = {"length field one too long", {}};
    cases[0].answer.lengthDelta = 1;
    cases[1] = {"forged sender", {}};
    cases[1].answer.forged = true;
    cases[2] = {"command outside the filter", {}};
    cases[2].answer.replyCommand = 99;
    cases[3] = {"type outside the filter", {}};
    cases[3].answer.replyType = 3;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Peer().QueueNext({cases[i].answer});
        const int received = Peer().Received(kType, kCommand);
        const uint64_t datagrams = Mgr().DatagramCount();
        ASSERT_EQ(ReadMotion(), 0);
        ASSERT_TRUE(WaitDatagrams(datagrams));
        // Earlier cases have left i messages, so the count shows that this reply added none. The
        // wait above covers dropped datagrams as well.
        EXPECT_EQ(cmdSink.Count(), i);
        // The resend is answered properly.
        Step(CIMngCmdMgr::kResendMs);
        ASSERT_TRUE(cmdSink.WaitCount(i + 1));
        EXPECT_EQ(cmdSink.Get(i).copy.nResult, 0);
        // A dropped reply leaves the command waiting, so the server sees the request twice: once
        // for the bad answer and once for the resend.
        EXPECT_EQ(Peer().Received(kType, kCommand), received + 2);
    }
}

TEST_F(CommandRules, AReplyBlockOfAnotherSizeIsAFailure)
{
    // Success with a block one byte short: the library's failure code, block zero.
    Peer().QueueNext({Answer(0, Pattern(kMngCmdMotionBytes - 1, 1))});
    ASSERT_EQ(ReadMotion(), 0);
    ASSERT_TRUE(cmdSink.WaitCount(1));
    auto msg = cmdSink.Get(0).copy;
    EXPECT_EQ(msg.nResult, kMngCmdResultBadReply);
    // The 43 bytes that did arrive must not show through; the block has its full size and is all
    // zero.
    EXPECT_EQ(BlockAt(msg.nValue[1], kMngCmdMotionBytes), std::vector<uint8_t>(kMngCmdMotionBytes, 0));

    // A refusal keeps the server's result.
    Peer().QueueNext({Answer(5, {})});
    ASSERT_EQ(ReadMotion(), 0);
    ASSERT_TRUE(cmdSink.WaitCount(2));
    // This reply has no block either, yet the 5 is not replaced by the library's failure code: a
    // wrong size counts only when the server reports success.
    EXPECT_EQ(cmdSink.Get(1).copy.nResult, 5);

    // The read-status reply of 379 bytes.
    Peer().QueueNext({Answer(0, Pattern(kMngCmdStatusBytes - 1, 1))});
    ASSERT_EQ(SVRLINK_MCReadDevStatus(kRulesDev, &cmdSink, &MsgSink::Callback), 0);
    ASSERT_TRUE(cmdSink.WaitCount(3));
    msg = cmdSink.Get(2).copy;
    EXPECT_EQ(msg.nResult, kMngCmdResultBadReply);
    EXPECT_EQ(BlockAt(msg.nValue[1], kMngCmdStatusBytes), std::vector<uint8_t>(kMngCmdStatusBytes, 0));
}

TEST_F(CommandRules, AResultForNobodyFreesTheCommand)
{
    // With the manager's callback gone and none given to the command, there is nobody left to
    // receive the result.
    SVRLINK_MCRegMsgCB(nullptr, nullptr);
    // A reply: deleted when the reply is handled.
    ASSERT_EQ(SVRLINK_MCDelMapMarker(5, nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(WaitLogged(6, 23));
    // The clock is not moved, so it is the handling of the reply that deletes the command and not
    // a tick.
    ASSERT_TRUE(Eventually([&] { return Mgr().CommandCount() == 0; }));

    // A time-out: reported to nobody, deleted at the next tick.
    SVRLINK_SetRecntCount(1);
    Peer().SetAnswer(6, 23, Drop());
    ASSERT_EQ(SVRLINK_MCDelMapMarker(6, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Mgr().CommandCount(), 1u);
    Step(CIMngCmdMgr::kGiveUpMs);
    // The tick that gives up leaves the command in the list; the following tick removes it.
    EXPECT_EQ(Mgr().CommandCount(), 1u);
    Step(CIMngCmdMgr::kTickMs);
    EXPECT_EQ(Mgr().CommandCount(), 0u);
}

TEST_F(CommandRules, MessagesAndHandlesKeepTheCommandUntilReleased)
{
    SVRLINK_MCHANDLE handle = nullptr;
    ASSERT_EQ(ReadMotion(&handle), 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(cmdSink.WaitCount(1));
    // The message names its command by the same value the send gave out as handle.
    EXPECT_EQ(cmdSink.Get(0).copy.hCommand, handle);
    // Gives the manager a tick in which it would delete a command nobody holds; here both the
    // message and the handle keep it.
    Step(CIMngCmdMgr::kTickMs);
    EXPECT_EQ(Mgr().CommandCount(), 1u);

    EXPECT_EQ(cmdSink.Release(0), 0);
    // Goes to the export directly, because the sink's own Release would return 1 from its flag
    // without making the call.
    EXPECT_EQ(SVRLINK_MCReleaseMsg(cmdSink.Get(0).msg), 1);   // already released
    Step(CIMngCmdMgr::kTickMs);
    EXPECT_EQ(Mgr().CommandCount(), 1u);                      // the handle still holds it

    EXPECT_EQ(SVRLINK_MCReleaseHandle(handle), 0);
    EXPECT_EQ(SVRLINK_MCReleaseHandle(handle), 1);            // already released
    Step(CIMngCmdMgr::kTickMs);
    EXPECT_EQ(Mgr().CommandCount(), 0u);
    EXPECT_EQ(SVRLINK_MCReleaseHandle(nullptr), 1);
    EXPECT_EQ(SVRLINK_MCReleaseMsg(nullptr), 1);
}

TEST_F(CommandRules, AReleasedHandleGetsNoCallback)
{
    // Losing the first request keeps the command unanswered, so the handle is released before
    // there is a result.
    Peer().QueueNext({Drop()});
    SVRLINK_MCHANDLE handle = nullptr;
    ASSERT_EQ(ReadMotion(&handle), 0);
    ASSERT_EQ(SVRLINK_MCReleaseHandle(handle), 0);
    // The resend is answered normally, which shows that releasing the handle does not cancel the
    // command.
    Step(CIMngCmdMgr::kResendMs);
    // The result goes to the manager's callback instead.
    ASSERT_TRUE(mgrSink.WaitCount(1));
    EXPECT_EQ(mgrSink.Get(0).copy.nResult, 0);
    EXPECT_EQ(cmdSink.Count(), 0u);
}

TEST_F(CommandRules, StopWorkKeepsWhatTheCallerHolds)
{
    // One command answered, its message held; one unanswered with its handle held;
    // one unanswered that nobody holds.
    ASSERT_EQ(ReadMotion(), 0);
    ASSERT_TRUE(cmdSink.WaitCount(1));
    // Set only after the first command was answered; from here on requests get no reply, so the
    // next two commands stay waiting.
    Peer().SetAnswer(kType, kCommand, Drop());
    SVRLINK_MCHANDLE handle = nullptr;
    ASSERT_EQ(ReadMotion(&handle), 0);
    ASSERT_EQ(ReadMotion(), 0);
    EXPECT_EQ(Mgr().CommandCount(), 3u);

    EXPECT_EQ(SVRLINK_MCStopWork(), 0);
    // Stopping deletes only the command nobody holds. The table of waiting commands is emptied
    // completely, so the one with the open handle can no longer get a reply.
    EXPECT_EQ(Mgr().CommandCount(), 2u);
    EXPECT_EQ(Mgr().TableCount(), 0u);
    // Still readable.
    EXPECT_EQ(cmdSink.Get(0).copy.nValue[0], 1);
    EXPECT_EQ(BlockAt(cmdSink.Get(0).copy.nValue[1], kMngCmdMotionBytes).size(), kMngCmdMotionBytes);
    EXPECT_EQ(cmdSink.Release(0), 0);
    // No tick runs after the stop, so the release itself must delete the command; the same goes
    // for the handle below.
    EXPECT_EQ(Mgr().CommandCount(), 1u);
    EXPECT_EQ(SVRLINK_MCReleaseHandle(handle), 0);
    EXPECT_EQ(Mgr().CommandCount(), 0u);
    EXPECT_EQ(SVRLINK_MCStartWork(), 0);
    // A second start while the manager is working is refused with 1.
    EXPECT_EQ(SVRLINK_MCStartWork(), 1);
}

TEST_F(CommandRules, ASequenceNumberInUseIsSkippedAndTheCounterWraps)
{
    // Without replies the commands stay waiting and keep their sequence numbers in use.
    Peer().SetAnswer(kType, kCommand, Drop());
    Mgr().SetSequenceCounter(65534);
    ASSERT_EQ(ReadMotion(), 0);   // 65535, left waiting
    // Set back on purpose: the next number would be 65535 again, which the first command still
    // holds, so the counter moves on and wraps to 0.
    Mgr().SetSequenceCounter(65534);
    ASSERT_EQ(ReadMotion(), 0);   // 65535 is in use: 0
    ASSERT_EQ(ReadMotion(), 0);   // 1
    ASSERT_TRUE(WaitLogged(kType, kCommand, 3));
    const auto sent = Logged(kType, kCommand);
    EXPECT_EQ(sent[0].sequence, 65535);
    EXPECT_EQ(sent[1].sequence, 0);
    EXPECT_EQ(sent[2].sequence, 1);
    EXPECT_EQ(Mgr().TableCount(), 3u);

    // Each reply finds its own command.
    Peer().ClearScripts();
    // The resends go out under the old numbers and are now answered.
    Step(CIMngCmdMgr::kResendMs);
    ASSERT_TRUE(cmdSink.WaitCount(3));
    // Counted by sequence number: the first send and its resend, so no number was taken over by
    // another command.
    EXPECT_EQ(Peer().Received(65535), 2);
    EXPECT_EQ(Peer().Received(0), 2);
}

} // namespace
} // namespace command_test
