// The parameter list both ways: requests, item writers, the answer walk and
// value texts.
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace term_param_list_tests {

using termsetup::TermParamItem;
using termsetup::TermParamWriter;
using namespace termsetup_test;

namespace {

struct WalkedItem {
    uint32_t id;
    Bytes value;
    bool operator==(const WalkedItem& other) const { return id == other.id && value == other.value; }
};

constexpr int32_t kWholeData = INT32_MIN;

std::vector<WalkedItem> WalkBytes(const Bytes& data, int32_t lengthWord = kWholeData, size_t capacity = 0)
{
    std::vector<WalkedItem> items;
    termsetup::WalkTermParamAnswer(data.data(), capacity ? capacity : data.size(),
                                   lengthWord == kWholeData ? static_cast<int32_t>(data.size()) : lengthWord,
                                   [&](const TermParamItem& item) {
                                       items.push_back({item.id, Bytes(item.value, item.value + item.length)});
                                   });
    return items;
}

} // namespace

TEST(TermParamListTest, ReadRequestOfEightIdsIsThirtyThreeBytes)
{
    ConfigExchangeBuffer request{};
    ASSERT_TRUE(termsetup::BuildReadRequest({0x50, 0x51, 0x52, 0x53, 0x54, 0x31, 0x5D, 0x5E}, request));
    const Bytes expected = {8,    0, 0, 0, 0x50, 0, 0, 0, 0x51, 0, 0, 0, 0x52, 0, 0, 0, 0x53,
                            0, 0, 0, 0x54, 0, 0, 0, 0x31, 0, 0, 0, 0x5D, 0, 0, 0, 0x5E};
    EXPECT_EQ(request.length, 33);
    EXPECT_EQ(Bytes(request.data, request.data + 33), expected);
    EXPECT_EQ(request.data[33], 0);
    // More ids than a count byte holds build nothing.
    EXPECT_FALSE(termsetup::BuildReadRequest(std::vector<uint32_t>(256, 1), request));
}

TEST(TermParamListTest, WritersEncodeItemsBigEndian)
{
    ConfigExchangeBuffer block{};
    TermParamWriter writer(block);
    EXPECT_TRUE(writer.AppendU32(0x50, 10));
    writer.FinishInto(block);
    EXPECT_EQ(Bytes(block.data, block.data + block.length), (Bytes{1, 0, 0, 0, 0x50, 4, 0, 0, 0, 0x0A}));

    ConfigExchangeBuffer mixed{};
    TermParamWriter more(mixed);
    more.AppendU16(0x31, 500);
    more.AppendU8(0x84, 0x1209); // the low byte
    more.AppendText(0x13, L"a.b");
    more.FinishInto(mixed);
    EXPECT_EQ(Bytes(mixed.data, mixed.data + mixed.length),
              (Bytes{3, 0, 0, 0, 0x31, 2, 0x01, 0xF4, 0, 0, 0, 0x84, 1, 0x09, 0, 0, 0, 0x13, 3, 'a', '.', 'b'}));
}

TEST(TermParamListTest, TextsLongerThanTheirParameterAreRefused)
{
    // Through the page base's writer: the length byte is the parameter's size.
    uint8_t buffer[64] = {};
    size_t count = 99;
    EXPECT_FALSE(termsetup::PackItemText(buffer, sizeof(buffer), 0x10, 4, L"CMNET", count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], 0);
    ASSERT_TRUE(termsetup::PackItemText(buffer, sizeof(buffer), 0x10, 8, L"CMNET", count));
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(Bytes(buffer, buffer + 10), (Bytes{0, 0, 0, 0x10, 5, 'C', 'M', 'N', 'E', 'T'}));
    // A text goes out in the legacy code page, as answers carry it: its
    // bytes, not its characters, count against the parameter's size.
    ASSERT_EQ(platform::LegacyCodePage(), "GBK");
    EXPECT_FALSE(termsetup::PackItemText(buffer, sizeof(buffer), 0x11, 3, L"\u5F20\u4E09", count));
    ASSERT_TRUE(termsetup::PackItemText(buffer, sizeof(buffer), 0x11, 4, L"\u5F20\u4E09", count));
    EXPECT_EQ(Bytes(buffer, buffer + count), (Bytes{0, 0, 0, 0x11, 4, 0xD5, 0xC5, 0xC8, 0xFD}));
    // An item never runs past the buffer it is written into.
    EXPECT_FALSE(termsetup::PackItemU32(buffer, 8, 0x01, 4, 1, count));

    // Through the list writer: a refused text leaves the list as it was and
    // a write with it sends nothing.
    ConfigExchangeBuffer block{};
    TermParamWriter writer(block);
    EXPECT_TRUE(writer.AppendText(0x10, L"CMNET", 5));
    EXPECT_FALSE(writer.AppendText(0x11, L"toolong", 6));
    EXPECT_FALSE(writer.AppendText(0x12, std::wstring(256, L'x')));
    EXPECT_EQ(writer.Count(), 1u);
    EXPECT_EQ(writer.Position(), 11u);
    EXPECT_TRUE(writer.Overflowed());

    TestTerminal terminal;
    ConnectInProcess connect(terminal);
    EXPECT_EQ(termsetup::WriteParams([](TermParamWriter& w) {
                  w.AppendU32(0x01, 5);
                  w.AppendText(0x83, std::wstring(300, L'A'));
              }),
              0);
    EXPECT_TRUE(terminal.Exchanges().empty());
}

TEST(TermParamListTest, ListThatWouldOverrunTheBlockStops)
{
    ConfigExchangeBuffer block{};
    TermParamWriter writer(block);
    const std::vector<uint8_t> value(255, 0x41);
    int appended = 0;
    while (writer.AppendBytes(0x20, value.data(), value.size()))
        ++appended;
    EXPECT_EQ(appended, 3); // 1 + 3 * 260 = 781; a fourth would need 1041
    writer.FinishInto(block);
    EXPECT_EQ(block.length, 781);
    EXPECT_EQ(block.data[0], 3);
}

TEST(TermParamListTest, AnswerWalk)
{
    const Bytes two = ParamList({{0x50, U32(10)}, {0x31, U16(300)}});
    EXPECT_EQ(WalkBytes(two), (std::vector<WalkedItem>{{0x50, U32(10)}, {0x31, U16(300)}}));
    // Count 0, and counts of 128 and above, yield nothing.
    EXPECT_TRUE(WalkBytes(ParamList({{0x50, U32(10)}}, 0)).empty());
    EXPECT_TRUE(WalkBytes(ParamList({{0x50, U32(10)}}, 0x80)).empty());
    // Items are taken whatever their id; the next one follows the value.
    const Bytes unknown = ParamList({{0x90, Bytes{1, 2, 3}}, {0x50, U32(7)}});
    EXPECT_EQ(WalkBytes(unknown), (std::vector<WalkedItem>{{0x90, Bytes{1, 2, 3}}, {0x50, U32(7)}}));
    // A count promising more than the length holds stops at the length.
    EXPECT_EQ(WalkBytes(ParamList({{0x50, U32(10)}}, 5)).size(), 1u);
    // The length word, not the buffer, ends the answer.
    Bytes padded = two;
    padded.resize(64, 0);
    EXPECT_EQ(WalkBytes(padded, static_cast<int32_t>(two.size()) - 1).size(), 1u);
}

TEST(TermParamListTest, AnswerWalkNeverReadsPastTheAnswerOrTheBuffer)
{
    // An item whose length runs beyond the answer is not handed on and ends the walk.
    Bytes overlong = ParamList({{0x50, U32(10)}, {0x83, Bytes{'A', 'B'}}});
    overlong[overlong.size() - 3] = 200; // the plate says 200 bytes
    EXPECT_EQ(WalkBytes(overlong), (std::vector<WalkedItem>{{0x50, U32(10)}}));
    // A head cut in the middle yields nothing more.
    Bytes cutHead = ParamList({{0x50, U32(10)}, {0x51, U32(11)}});
    cutHead.resize(cutHead.size() - 7);
    EXPECT_EQ(WalkBytes(cutHead).size(), 1u);
    // A length word beyond the block (a host passes a longer answer cut to
    // the block with its length word kept) is bounded by the block.
    Bytes full(1024, 0);
    full[0] = 4;
    size_t position = 1;
    for (int i = 0; i < 3; ++i) {
        const Bytes item = ParamList({{0x20u + i, Bytes(250, 0x33)}});
        std::memcpy(full.data() + position, item.data() + 1, item.size() - 1);
        position += item.size() - 1;
    }
    // The fourth item starts at 766 and says 255 bytes: 1026 > 1024.
    const Bytes fourth = ParamList({{0x23, Bytes(255, 0x44)}});
    std::memcpy(full.data() + position, fourth.data() + 1, 1024 - position);
    EXPECT_EQ(WalkBytes(full, 2000, 1024).size(), 3u);
    // A negative length word is an empty answer.
    EXPECT_TRUE(WalkBytes(ParamList({{0x50, U32(10)}}), -5).empty());
}

TEST(TermParamListTest, ValuesAsFieldText)
{
    struct Case {
        Bytes value;
        int mode;
        std::wstring text;
    };
    const Case cases[] = {
        {Bytes{0x00, 0x00, 0x01, 0x00}, 0, L"256"},
        {Bytes{0x01, 0x2C}, 0, L"300"},
        {Bytes{0xFF}, 0, L"255"},
        {Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 0, L"4294967295"},
        {Bytes{'A', 'B', 'C'}, 0, L"ABC"},
        {Bytes{'1', '2', '3', '4'}, 1, L"1234"},
        {Bytes{'A', 0, 'B'}, 0, L"A"},
        {Bytes{0x00, 0x01}, 2, L""},
        {Bytes{}, 0, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(termsetup::FormatValue(c.value.size(), c.value.data(), c.value.size(), 0, c.mode), c.text)
            << "mode " << c.mode << ", " << c.value.size() << " bytes";
    }
    // A value running past the data is cut to it.
    const Bytes data = {'X', 'Y', 'Z'};
    EXPECT_EQ(termsetup::FormatValue(4, data.data(), data.size(), 1, 0), L"YZ");
    EXPECT_EQ(termsetup::FormatValue(2, data.data(), data.size(), 3, 0), L"");
}

} // namespace term_param_list_tests
