// The registration and link page's exchange and validation, through the test terminal.
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/pages/dev_setup_rules.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>

namespace dev_setup_tests {

using namespace termsetup;
using namespace termsetup_test;

namespace {

// The result is 1 for success and 0 for a refused read, and the items reach the fields through the
// same rules function the page has.
int ReadDevSetup(DevSetupFields& fields)
{
    return ReadParams(DevSetupReadIds(), [&](const TermParamItem& item) { ApplyDevSetupItem(fields, item); });
}

int WriteDevSetup(const DevSetupFields& fields)
{
    return WriteParams([&](TermParamWriter& writer) { BuildDevSetupList(fields, writer); });
}

} // namespace

TEST(DevSetupTest, ReadsRegistrationFromTheTerminal)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal);
    DevSetupFields fields;
    ASSERT_EQ(ReadDevSetup(fields), 1);
    ASSERT_EQ(terminal.Exchanges().size(), 1u);
    // The count 4 comes first, then four ids of four bytes with the highest byte first, 17 bytes
    // in all.
    EXPECT_EQ(terminal.Exchanges()[0].request,
              (Bytes{4, 0, 0, 0, 0x81, 0, 0, 0, 0x82, 0, 0, 0, 0x83, 0, 0, 0, 0x84}));
    // The ids registered for page 3000 must match the ones the read asks for, in the same order.
    EXPECT_EQ(PageParamIdsOf(3000), (std::vector<uint32_t>{0x81, 0x82, 0x83, 0x84}));
    EXPECT_EQ(fields.province, L"44");
    EXPECT_EQ(fields.city, L"300");
    EXPECT_EQ(fields.plate, L"\u7CA4B12345"); // from the legacy code page
    EXPECT_EQ(fields.colourIndex, 1);         // code 2
    EXPECT_EQ(fields.heartbeat, L"");         // not asked, not answered
}

TEST(DevSetupTest, AnswerItemsFillWhatTheyCarry)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal);
    DevSetupFields fields;
    // City is preset because neither answer below carries a usable value for it: the first lacks
    // 0x82, the second sends it with length 0.
    fields.city = L"12";
    // The plate colour code selects its entry; an unknown code keeps it.
    terminal.SetRawAnswer(ParamList({{0x84, U8(3)}, {0x0001, U32(30)}, {0x0083, Text("1234")}}));
    ASSERT_EQ(ReadDevSetup(fields), 1);
    // The field holds a position in the colour list, not the code: code 3 is index 2, as code 2
    // was index 1 in the test above.
    EXPECT_EQ(fields.colourIndex, 2);
    EXPECT_EQ(fields.heartbeat, L"30"); // carried although not asked
    EXPECT_EQ(fields.plate, L"1234");   // four bytes of plate stay text
    EXPECT_EQ(fields.city, L"12");
    terminal.SetRawAnswer(ParamList({{0x84, U8(5)}, {0x0082, Bytes{}}}));
    ASSERT_EQ(ReadDevSetup(fields), 1);
    // Code 5 has no entry in the list, so the index chosen by the earlier answer stays.
    EXPECT_EQ(fields.colourIndex, 2);
    EXPECT_EQ(fields.city, L"12"); // items of length 0 are skipped

    // A refused read changes nothing and fails.
    terminal.ClearRawAnswer();
    // The fixed answer is cleared first so that the terminal handles the request itself and can
    // refuse it.
    terminal.RefuseReads(true);
    // A copy taken before the call, to compare with what the failed read leaves behind.
    DevSetupFields before = fields;
    EXPECT_EQ(ReadDevSetup(fields), 0);
    EXPECT_EQ(fields.province, before.province);
    EXPECT_EQ(fields.colourIndex, before.colourIndex);
}

TEST(DevSetupTest, WritesFilledFieldsAndAlwaysTheColour)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal);
    DevSetupFields empty;
    ASSERT_EQ(WriteDevSetup(empty), 1);
    // Blank texts are left out, but the colour has no blank state: the default index is sent as
    // code 1, in one item of id 0x84 and length 1.
    EXPECT_EQ(terminal.LastSetList(), (Bytes{1, 0, 0, 0, 0x84, 1, 1}));

    DevSetupFields fields;
    fields.province = L"65535";
    fields.city = L"7";
    // Three characters that become four bytes, since the first takes two in the legacy code page:
    // 0xD4 and 0xC1.
    fields.plate = L"\u7CA4A1";
    // Index 4 is sent as code 9, so the code cannot be worked out by adding one to the index.
    fields.colourIndex = 4;
    fields.heartbeat = L"60";
    fields.udpRetry = L"9";
    ASSERT_EQ(WriteDevSetup(fields), 1);
    const std::vector<Item> items = DecodeList(terminal.LastSetList());
    // Widths differ by parameter: province and city take two bytes, the colour one, heartbeat and
    // retry count four. The retry and timeout fields left empty do not appear.
    const std::vector<Item> expected = {{0x81, U16(65535)}, {0x82, U16(7)},   {0x83, Bytes{0xD4, 0xC1, 'A', '1'}},
                                        {0x84, U8(9)},      {0x01, U32(60)}, {0x05, U32(9)}};
    EXPECT_EQ(items, expected);
    // The terminal now holds them.
    EXPECT_EQ(terminal.ParamNumber(0x01), 60u);
    EXPECT_EQ(terminal.ParamNumber(0x84), 9u);

    // The same fields were accepted just before, so the 0 below can come only from the refusal.
    terminal.RefuseWrites(true);
    EXPECT_EQ(WriteDevSetup(fields), 0);
}

TEST(DevSetupTest, ValidationOrderAndLabels)
{
    struct Case {
        void (*fill)(DevSetupFields&);
        int controlId;
        int labelId;
    };
    // The first four cases break two fields, the second being the one the next case expects, which
    // fixes the order from province to the TCP retry count. The others break one field and check
    // its control and label. 65536 is one above what the city's two bytes can hold.
    const Case cases[] = {
        {[](DevSetupFields& f) { f.province = L"70000"; f.city = L"x"; }, 1031, 12044},
        {[](DevSetupFields& f) { f.city = L"65536"; f.heartbeat = L"1234567"; }, 1033, 12045},
        {[](DevSetupFields& f) { f.heartbeat = L"1234567"; f.smsRetry = L"a"; }, 1211, 13000},
        {[](DevSetupFields& f) { f.smsRetry = L"1a"; f.tcpRetry = L"b"; }, 1210, 12166},
        {[](DevSetupFields& f) { f.tcpRetry = L"-1"; }, 1199, 12162},
        {[](DevSetupFields& f) { f.udpRetry = L"1.5"; }, 1209, 12164},
        {[](DevSetupFields& f) { f.smsTimeout = L"1234567"; }, 1206, 12165},
        {[](DevSetupFields& f) { f.tcpTimeout = L"1 "; }, 1195, 12161},
        {[](DevSetupFields& f) { f.udpTimeout = L"x"; }, 1016, 12163},
    };
    for (const Case& c : cases) {
        DevSetupFields fields;
        c.fill(fields);
        const auto refusal = ValidateDevSetup(fields);
        // Without this stop, a case that was wrongly accepted would dereference an empty optional.
        ASSERT_TRUE(refusal.has_value()) << c.controlId;
        EXPECT_EQ(refusal->controlId, c.controlId);
        EXPECT_EQ(refusal->labelId, c.labelId);
    }
    // Values at the edge of what passes: the largest two-byte province and a heartbeat of six
    // digits, where seven were refused above. The plate may hold spaces and punctuation.
    DevSetupFields fine;
    fine.province = L"65535";
    fine.plate = L"any text!";
    fine.heartbeat = L"999999";
    EXPECT_FALSE(ValidateDevSetup(fine).has_value());
}

} // namespace dev_setup_tests
