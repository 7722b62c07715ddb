// The server link page's request, answer, set list and checks, without windows.
#include "plugin/config/libconfig_termsetup/pages/page_server_rules.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace termsetup;

namespace {

// Checks the server fields from both sides: answered parameter items are turned into field texts,
// and filled texts are turned into the bytes of a set list. ServerValues sits between the two, so
// a test fills it by hand or through ApplyServerItem and then validates or builds from it.
// ServerSetBytes runs the builder against a real parameter writer and can hand back the control
// whose text was refused. Validation and building are separate calls here, so a text can reach the
// writer unvalidated.
std::vector<uint8_t> ServerSetBytes(const ServerValues& values, int* refused = nullptr)
{
    int refusedCtrl = 0;
    auto bytes = termsetup_test::SetListBytes([&](TermParamWriter& writer) {
        BuildServerSetList(values, writer, refusedCtrl);
    });
    // Copied out even when it is 0, so a variable reused from an earlier call loses its old
    // refusal.
    if (refused)
        *refused = refusedCtrl;
    return bytes;
}

} // namespace

TEST(PageServerRules, ReadRequestIsIdsTenToNineteen)
{
    uint8_t data[64] = {};
    // One count byte and ten ids of four bytes: 1 + 10 * 4 = 41.
    ASSERT_EQ(BuildReadRequest(ServerQueryIds(), data, sizeof(data)), 41u);
    EXPECT_EQ(data[0], 10);
    // Ids are big-endian from offset 1, so id i has its low byte at 4 + 4 * i; the last one, 0x19,
    // is at offset 40.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(data[4 + 4 * i], 0x10 + i);
}

TEST(PageServerRules, AnswerItemsFillTextsAndPorts)
{
    ServerValues values;
    const uint8_t apn[] = {'c', 'm', 'n', 'e', 't'};
    // Big-endian 0x00001B58 is 7000; four bytes are read as a number, where the three bytes below
    // are read as characters.
    const uint8_t port[] = {0x00, 0x00, 0x1B, 0x58};
    const uint8_t portText[] = {'8', '0', '8'}; // an odd length is text
    EXPECT_TRUE(ApplyServerItem(values, 0x0010, apn, sizeof(apn)));
    EXPECT_TRUE(ApplyServerItem(values, 0x0018, port, 4));
    EXPECT_TRUE(ApplyServerItem(values, 0x0019, portText, 3));
    EXPECT_FALSE(ApplyServerItem(values, 0x001A, port, 4));
    EXPECT_EQ(values.texts[kSrvMainApn], L"cmnet");
    EXPECT_EQ(values.texts[kSrvTcpPort], L"7000");
    EXPECT_EQ(values.texts[kSrvUdpPort], L"808");
}

TEST(PageServerRules, BothAddressesAlwaysGoOutOtherFieldsWhenFilled)
{
    ServerValues values;
    values.texts[kSrvMainAddress] = L"10.0.0.1";
    // Count 2, then per item a four-byte id, a length byte and the value. The empty backup address
    // 0x17 still goes out, with length 0.
    const std::vector<uint8_t> onlyAddresses = {2,   0,   0,   0,   0x13, 8, '1', '0', '.', '0', '.', '0',
                                                '.', '1', 0, 0, 0, 0x17, 0};
    EXPECT_EQ(ServerSetBytes(values), onlyAddresses);

    // The leading zeros vanish because the port travels as a four-byte number, 80. The password
    // 0x16 lands between the two addresses although it was filled last: the list follows the ids.
    values.texts[kSrvTcpPort] = L"00080";
    values.texts[kSrvBackupPassword] = L"pw";
    std::vector<uint8_t> expected = {4, 0, 0, 0, 0x13, 8, '1', '0', '.', '0', '.', '0', '.', '1',
                                     0, 0, 0, 0x16, 2, 'p', 'w', 0,   0,   0,   0x17, 0,
                                     0, 0, 0, 0x18, 4, 0,   0,   0,   80};
    EXPECT_EQ(ServerSetBytes(values), expected);
}

TEST(PageServerRules, ValidationRefusesAnEmptyMainAddressButNotAnEmptyBackup)
{
    ServerValues values;
    auto fault = ValidateServer(values);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->ctrlId, 1168);
    EXPECT_EQ(fault->labelId, 12144);
    EXPECT_EQ(fault->reasonId, kServerReasonEmptyMain);
    values.texts[kSrvMainAddress] = L"gps.server1";
    EXPECT_FALSE(ValidateServer(values));
}

TEST(PageServerRules, ValidationOfAddressesAndPorts)
{
    struct Case {
        ServerField field;
        const wchar_t* text;
        int labelId; // 0 = passes
        int reasonId;
    };
    // An address without a dot, with a dot at either end or with a hyphen is refused; a port must
    // be digits and at most 65535, leading zeros allowed.
    const Case cases[] = {
        {kSrvMainAddress, L"192.168.1.10", 0, 0},
        {kSrvMainAddress, L"localhost", 12144, 15016},
        {kSrvMainAddress, L".abc.def", 12144, 15016},
        {kSrvMainAddress, L"abc.def.", 12144, 15016},
        {kSrvMainAddress, L"my-host.def", 12144, 15016},
        {kSrvBackupAddress, L"gps.server1", 0, 0},
        {kSrvBackupAddress, L"localhost", 12148, 15016},
        {kSrvTcpPort, L"00080", 0, 0},
        {kSrvTcpPort, L"65535", 0, 0},
        {kSrvTcpPort, L"65536", 12127, 15000},
        {kSrvUdpPort, L"65536", 12128, 15000},
        {kSrvUdpPort, L"8o", 12128, 15000},
        // Longer than the parameter takes (30 characters).
        {kSrvMainApn, L"0123456789012345678901234567890", 17005, kServerReasonTooLong},
    };
    for (const Case& c : cases) {
        ServerValues values;
        // An empty main address is a fault of its own and would hide the one under test.
        values.texts[kSrvMainAddress] = L"10.0.0.1";
        values.texts[c.field] = c.text;
        const auto fault = ValidateServer(values);
        if (c.labelId == 0) {
            EXPECT_FALSE(fault) << c.field;
            continue;
        }
        ASSERT_TRUE(fault) << c.field;
        EXPECT_EQ(fault->labelId, c.labelId);
        EXPECT_EQ(fault->reasonId, c.reasonId);
        EXPECT_EQ(fault->ctrlId, ServerFieldAt(c.field).ctrlId);
    }
}

TEST(PageServerRules, OverLongTextIsRefusedByTheWriter)
{
    ServerValues values;
    values.texts[kSrvMainAddress] = L"10.0.0.1";
    // 51 characters are refused and 50 are taken; the refusal names the control, 1172.
    values.texts[kSrvBackupUser] = std::wstring(51, L'u');
    int refused = 0;
    ServerSetBytes(values, &refused);
    EXPECT_EQ(refused, 1172);
    values.texts[kSrvBackupUser] = std::wstring(50, L'u');
    ServerSetBytes(values, &refused);
    EXPECT_EQ(refused, 0);
}

TEST(PageServerRules, PortBalloonAndPasswordEdits)
{
    EXPECT_TRUE(ServerPortBalloonNeeded(L"65536"));
    EXPECT_FALSE(ServerPortBalloonNeeded(L"00080"));
    // An empty port edit raises no balloon.
    EXPECT_FALSE(ServerPortBalloonNeeded(L""));
    EXPECT_TRUE(IsServerPasswordEdit(1166));
    EXPECT_TRUE(IsServerPasswordEdit(1174));
    EXPECT_FALSE(IsServerPasswordEdit(1161));
}
