// The server link page's exchange with the test terminal both ways, and its
// refusals with their English texts.
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/pages/page_server_rules.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include "platform/code_page.h"

#include <gtest/gtest.h>

using namespace termsetup;
using namespace termsetup_test;

namespace {

// Takes the server link values through reading, editing, checking and writing against the terminal
// of the base fixture. Read fills ServerValues item by item through ApplyServerItem, and Write has
// BuildServerSetList produce the list inside WriteParams. Texts cross between wide characters in
// the page and the legacy code page on the wire, so some tests compare raw bytes. The refusal test
// uses ValidateServer and ServerFaultText alone.
class PageServerExchange : public PageExchangeTest {
protected:
    int Read(ServerValues& values) { return ReadPageValues(ServerQueryIds(), values, ApplyServerItem); }

    int Write(const ServerValues& values)
    {
        // The builder needs somewhere to report a refused control; these tests judge a write by
        // its result and by the list received.
        int refused = 0;
        return WriteParams([&](TermParamWriter& writer) { BuildServerSetList(values, writer, refused); });
    }
};

} // namespace

TEST_F(PageServerExchange, ReadsTheTerminalsValuesAndWritesEditsBack)
{
    // An unknown id between handled ones is passed over by its length.
    terminal.SetRawAnswer(ParamList({{0x0010, Text("CMNET")},
                                     {0x0013, Text("192.168.10.20")},
                                     {0x0090, Text("xyz")},
                                     {0x0016, Text("secret")},
                                     {0x0018, U32(6608)},
                                     {0x0019, U16(6609)}}));
    ServerValues values;
    ASSERT_EQ(Read(values), 1);
    EXPECT_EQ(terminal.ReadRequests()[0], ServerQueryIds());
    EXPECT_EQ(values.texts[kSrvMainApn], L"CMNET");
    EXPECT_EQ(values.texts[kSrvMainAddress], L"192.168.10.20");
    EXPECT_EQ(values.texts[kSrvBackupPassword], L"secret");
    // The TCP port arrived in four bytes and the UDP port in two; both end up as decimal text.
    EXPECT_EQ(values.texts[kSrvTcpPort], L"6608");
    EXPECT_EQ(values.texts[kSrvUdpPort], L"6609");
    terminal.ClearRawAnswer();

    // One field is filled and one emptied, to show that a new text is added to the list and an
    // emptied port drops out of it.
    values.texts[kSrvBackupApn] = L"CMWAP";
    values.texts[kSrvUdpPort] = L"";
    ASSERT_FALSE(ValidateServer(values));
    ASSERT_EQ(Write(values), 1);
    // Empty fields are left out, with one exception: the backup address 0x0017 is sent even when
    // empty, as a zero-length text. Emptying that field therefore clears it on the terminal, while
    // an emptied port leaves the old one in force.
    const std::vector<Item> expected = {
        {0x0010, Text("CMNET")}, {0x0013, Text("192.168.10.20")}, {0x0014, Text("CMWAP")},
        {0x0016, Text("secret")}, {0x0017, Text("")},            {0x0018, U32(6608)},
    };
    EXPECT_EQ(DecodeList(terminal.LastSetList()), expected);
    // The backup address was cleared on the terminal.
    EXPECT_EQ(terminal.Param(0x0017), Text(""));
}

TEST_F(PageServerExchange, TextsInTheLegacyCodePageKeepTheirBytesWhenWrittenBack)
{
    ASSERT_EQ(platform::LegacyCodePage(), "GBK");
    // A user name and a password with Chinese characters, in GBK.
    const Bytes user = {0xD5, 0xC5, 0xC8, 0xFD};
    // Two characters of two bytes each and two ASCII digits: six bytes that must read as four
    // characters.
    const Bytes password = {0xD2, 0xC6, 0xB6, 0xAF, '8', '8'};
    terminal.SetParam(0x0011, user);
    terminal.SetParam(0x0012, password);
    ServerValues values;
    ASSERT_EQ(Read(values), 1);
    EXPECT_EQ(values.texts[kSrvMainUser], L"\u5F20\u4E09");
    EXPECT_EQ(values.texts[kSrvMainPassword], L"\u79FB\u52A888");

    ASSERT_FALSE(ValidateServer(values));
    ASSERT_EQ(Write(values), 1);
    const std::vector<Item> items = DecodeList(terminal.LastSetList());
    // Guards the indexing below, which counts on exactly one item going out ahead of the user name
    // and password.
    ASSERT_GE(items.size(), 3u);
    // Comparing bytes instead of texts shows that the conversion to wide characters and back loses
    // nothing.
    EXPECT_EQ(items[1], Item(0x0011, user));
    EXPECT_EQ(items[2], Item(0x0012, password));
    EXPECT_EQ(terminal.Param(0x0011), user);
    EXPECT_EQ(terminal.Param(0x0012), password);
}

TEST_F(PageServerExchange, RealisticTableReadsWholeAndFailedWriteReportsZero)
{
    ServerValues values;
    // No parameter is set beforehand, so the values come from the table the test terminal starts
    // with.
    ASSERT_EQ(Read(values), 1);
    EXPECT_EQ(values.texts[kSrvMainUser], L"gprs");
    EXPECT_EQ(values.texts[kSrvBackupAddress], L"backup.example.net");
    // Set after the read, so that the write carries a full set of values and fails by the
    // terminal's refusal alone.
    terminal.RefuseWrites(true);
    EXPECT_EQ(Write(values), 0);
}

TEST_F(PageServerExchange, RefusalTextsInEnglish)
{
    ServerValues values;
    // Fresh values have no main address, and that one field may not be empty. The text joins the
    // field's label and the reason with a colon.
    EXPECT_EQ(ServerFaultText(*ValidateServer(values)),
              L"Main server address:must not be empty: without it the terminal loses its link to the platform");
    values.texts[kSrvMainAddress] = L"my-host.def";
    EXPECT_EQ(ServerFaultText(*ValidateServer(values)), L"Main server address:out of range");
    // The address is made valid first; otherwise its fault would be reported in place of the
    // port's.
    values.texts[kSrvMainAddress] = L"10.0.0.1";
    // One above 65535, the largest port number.
    values.texts[kSrvUdpPort] = L"65536";
    EXPECT_EQ(ServerFaultText(*ValidateServer(values)), L"Server UDP port:invalid value");
}
