// The parameter configuration host's exchange rules: the answer and caller
// copies with their length bounds, the late-answer guard on a stepped clock,
// the fetch target's offsets and size limit, and the configure button.
#include "tarvenor/devices/params/dlg_paramer_conf_rules.h"
#include "tarvenor/devices/params/param_exchange_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace param_exchange_tests {

using namespace param_exchange;

std::vector<uint8_t> AnswerBlock(size_t blockBytes, int32_t lengthWord, uint8_t fill)
{
    std::vector<uint8_t> block(blockBytes, fill);
    std::memcpy(block.data(), &lengthWord, 4);
    return block;
}

TEST(ParamExchangeRulesTest, AnswerLengthWordIsBoundedByItsBlockAndTheCaller)
{
    struct Case {
        bool extended;
        int32_t lengthWord;
        int32_t replyLength;  // in the reply block
        int32_t callerLength; // what a 1024-byte caller sees
        int32_t callerExLength;
    };
    const Case cases[] = {
        {false, 10, 10, 10, 10},
        {false, 1024, 1024, 1024, 1024},
        {false, 2000, 1024, 1024, 1024},   // claims more than command 46 carries
        {false, -5, 0, 0, 0},
        {true, 1500, 1500, 1024, 1500},   // a 1024-byte caller never sees more
        {true, 2048, 2048, 1024, 2048},
        {true, 0x7fffffff, 2048, 1024, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extended << " " << c.lengthWord);
        const std::vector<uint8_t> answer = AnswerBlock(c.extended ? 2052 : 1028, c.lengthWord, 0x5A);
        ConfigExchangeBufferEx reply{};
        ASSERT_TRUE(CopyAnswer(answer.data(), answer.size(), c.extended, reply));
        EXPECT_EQ(reply.length, c.replyLength);
        // Command 46's answer leaves the upper half of the reply zero.
        EXPECT_EQ(reply.data[1023], 0x5A);
        EXPECT_EQ(reply.data[1024], c.extended ? 0x5A : 0);

        ConfigExchangeBuffer response{};
        std::memset(&response, 0xEE, sizeof response);
        CopyToCaller(reply, response);
        EXPECT_EQ(response.length, c.callerLength);
        EXPECT_EQ(response.data[1023], 0x5A);

        ConfigExchangeBufferEx responseEx{};
        CopyToCaller(reply, responseEx);
        EXPECT_EQ(responseEx.length, c.callerExLength);
    }
}

TEST(ParamExchangeRulesTest, ShortOrMissingAnswerIsRefusedAndLeavesAnEmptyReply)
{
    ConfigExchangeBufferEx reply{};
    reply.length = 7;
    EXPECT_FALSE(CopyAnswer(nullptr, 1028, false, reply));
    EXPECT_EQ(reply.length, 0);
    const uint8_t three[3] = {1, 2, 3};
    EXPECT_FALSE(CopyAnswer(three, sizeof three, true, reply));
    // An answer shorter than its block: the length word is bounded by what came.
    const std::vector<uint8_t> shortAnswer = AnswerBlock(4 + 6, 100, 1);
    ASSERT_TRUE(CopyAnswer(shortAnswer.data(), shortAnswer.size(), true, reply));
    EXPECT_EQ(reply.length, 6);
    EXPECT_EQ(reply.data[6], 0);
}

TEST(ParamExchangeRulesTest, RequestCarriesTheFirst1024DataBytes)
{
    ConfigExchangeBufferEx request{};
    std::memset(request.data, 0x33, sizeof request.data);
    ConfigExchangeBufferEx block{};
    CopyRequest(1800, request.data, sizeof request.data, block);
    EXPECT_EQ(block.length, 1024);
    EXPECT_EQ(block.data[1023], 0x33);
    EXPECT_EQ(block.data[1024], 0);
    CopyRequest(9, request.data, 1024, block);
    EXPECT_EQ(block.length, 9);
}

TEST(ParamExchangeRulesTest, BlockSizeFollowsTheServersTextLevel)
{
    EXPECT_FALSE(UsesExtendedBlock(0));
    EXPECT_FALSE(UsesExtendedBlock(5));
    EXPECT_TRUE(UsesExtendedBlock(6));
    EXPECT_TRUE(UsesExtendedBlock(9));
}

TEST(ParamExchangeRulesTest, AnswerAfterItsWaitOrForAnOlderExchangeIsDiscarded)
{
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    CExchangeGuard guard([&now] { return now; });

    // Answered in time: taken once.
    const uint32_t first = guard.Begin();
    EXPECT_TRUE(guard.Waiting(first));
    now += std::chrono::milliseconds(19999);
    EXPECT_TRUE(guard.Accept(first));
    EXPECT_FALSE(guard.Accept(first));
    EXPECT_FALSE(guard.Waiting(first));

    // Not answered within 20 s: the wait ends and the late answer is dropped.
    const uint32_t second = guard.Begin();
    now += std::chrono::milliseconds(20000);
    EXPECT_FALSE(guard.Waiting(second));
    guard.End(second);
    EXPECT_FALSE(guard.Accept(second));

    // ... also when it arrives during the next exchange's wait, which goes on.
    const uint32_t third = guard.Begin();
    EXPECT_FALSE(guard.Accept(second));
    EXPECT_TRUE(guard.Waiting(third));
    EXPECT_TRUE(guard.IsLatest(third));
    EXPECT_FALSE(guard.IsLatest(second));
    EXPECT_TRUE(guard.Accept(third));
}

struct TempFile {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::tmpfile(), &std::fclose};
    std::string Contents()
    {
        std::fflush(file.get());
        std::rewind(file.get());
        std::string out;
        char buffer[256];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
            out.append(buffer, got);
        return out;
    }
};

TEST(ParamExchangeRulesTest, FetchPiecesLandAtTheirOffsets)
{
    TempFile temp;
    ASSERT_NE(temp.file, nullptr);
    CFetchFileWriter writer(temp.file.get(), 64);
    EXPECT_TRUE(writer.Write("abcd", 4, 0));
    EXPECT_TRUE(writer.Write("XY", 2, 8)); // past the end: zeros in the gap
    EXPECT_TRUE(writer.Write("pq", 2, 1)); // earlier: overwrites
    EXPECT_EQ(temp.Contents(), std::string("apqd\0\0\0\0XY", 10));
    EXPECT_EQ(writer.Size(), 10u);
}

TEST(ParamExchangeRulesTest, FetchPiecePastTheLimitFailsTheFetch)
{
    TempFile temp;
    ASSERT_NE(temp.file, nullptr);
    CFetchFileWriter writer(temp.file.get(), 16);
    EXPECT_TRUE(writer.Write("0123456789abcdef", 16, 0)); // exactly the limit
    EXPECT_FALSE(writer.Write("x", 1, 16));
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Write("y", 1, 0)); // nothing more after a failure
    EXPECT_EQ(temp.Contents(), "0123456789abcdef");

    // A huge offset never zero-fills up to it.
    TempFile other;
    CFetchFileWriter far(other.file.get());
    EXPECT_FALSE(far.Write("z", 1, uint64_t{1} << 40));
    EXPECT_EQ(other.Contents(), "");
    EXPECT_FALSE(PieceWithinLimit(~uint64_t{0}, 2, kMaxParamFileBytes));
    EXPECT_FALSE(PieceWithinLimit(kMaxParamFileBytes - 1, 2, kMaxParamFileBytes));
    EXPECT_TRUE(PieceWithinLimit(kMaxParamFileBytes - 2, 2, kMaxParamFileBytes));
}

TEST(ParamExchangeRulesTest, ConfigureButtonTakesTheFirstCaseThatApplies)
{
    using paramer_conf::ConfigureStep;
    using paramer_conf::DecideConfigure;
    EXPECT_EQ(DecideConfigure(true, true, true, true), ConfigureStep::StopApply);
    EXPECT_EQ(DecideConfigure(false, true, true, true), ConfigureStep::StopUpload);
    EXPECT_EQ(DecideConfigure(false, false, true, true), ConfigureStep::RestartApply);
    EXPECT_EQ(DecideConfigure(false, false, false, true), ConfigureStep::RestartUpload);
    EXPECT_EQ(DecideConfigure(false, false, false, false), ConfigureStep::SavePage);
    EXPECT_EQ(paramer_conf::ApplyProgressText(L"Applying ", 42), L"Applying 42%");
    EXPECT_EQ(paramer_conf::TitleText(L"Bus 7", L"Parameters"), L"Bus 7 - Parameters");
}

} // namespace param_exchange_tests
