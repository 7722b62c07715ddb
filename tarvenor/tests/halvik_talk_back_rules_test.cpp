// The push-to-talk window's decisions: which field stops a login, the
// control's calls with their arguments, and the join button's toggle.
#include "tarvenor/video/voice/ptt/halvik_talk_back_rules.h"

#include <gtest/gtest.h>

namespace halvik_talk_back_rules_test {

using namespace halvik_talk_back_rules;
using control_host::DispatchArgs;

// Checks the decision functions with plain values, so no window or control is created. Filled
// builds a complete set of fields, and the login tests empty or change a few of them before the
// call under test. Expected calls are spelled out as a number with typed arguments, and login and
// creation calls are compared as whole lists, so their order counts too.
Fields Filled()
{
    Fields f;
    f.port = 3;
    f.baudRate = L"115200";
    f.address = L"10.1.2.3";
    f.serverPort = L"12030";
    f.deviceId = L"7001";
    f.password = L"pw";
    f.alias = L"Truck 7";
    f.groupId = L"55";
    return f;
}

TEST(HalvikTalkBackRules, TheFirstMissingFieldInOrderStopsTheLogin)
{
    EXPECT_EQ(FirstMissingField(Filled()), std::nullopt);

    // The group id is tested alone here because the table below empties it only together with
    // fields that come earlier in the order.
    Fields noGroup = Filled();
    noGroup.groupId.clear();
    EXPECT_EQ(FirstMissingField(noGroup), std::optional<int>(1005));

    // Each row empties its fields; the first of them in the window's order fails.
    struct Case {
        const char* name;
        std::vector<std::wstring Fields::*> emptied;
        // The port is an optional number and not a string, so it cannot be listed in emptied and
        // is reset through this flag.
        bool noPort;
        int control;
    };
    const Case cases[] = {
        {"no port chosen, all else empty too", {&Fields::baudRate, &Fields::groupId}, true, 1458},
        {"baud rate before everything", {&Fields::groupId, &Fields::baudRate, &Fields::address}, false, 1006},
        {"address before port", {&Fields::serverPort, &Fields::address}, false, 1000},
        {"port before device id", {&Fields::deviceId, &Fields::serverPort}, false, 1001},
        {"device id before password", {&Fields::password, &Fields::deviceId}, false, 1002},
        {"password before alias", {&Fields::alias, &Fields::password}, false, 1003},
        {"alias before group", {&Fields::groupId, &Fields::alias}, false, 1004},
    };
    for (const Case& c : cases) {
        Fields f = Filled();
        for (auto member : c.emptied)
            (f.*member).clear();
        if (c.noPort)
            f.port.reset();
        EXPECT_EQ(FirstMissingField(f), std::optional<int>(c.control)) << c.name;
    }
}

TEST(HalvikTalkBackRules, CallsCarryTheirTypedArguments)
{
    // The argument is not passed on unchanged: 0 gives call 12 a 0, but 2 gives it a 1.
    EXPECT_EQ(CreationCalls(0), (std::vector<Call>{{12, {int32_t{0}}}, {11, {int32_t{120}}}}));
    EXPECT_EQ(CreationCalls(2), (std::vector<Call>{{12, {int32_t{1}}}, {11, {int32_t{120}}}}));

    Fields f = Filled();
    f.baudRate = L" 9600bps"; // read as the control reads a number
    // The leading space and the trailing letters of " 9600bps" are dropped, which leaves 9600. The
    // server port also becomes a number, while device id and group id stay text.
    const std::vector<Call> login = LoginCalls(f);
    const std::vector<Call> expected = {
        {13, {int32_t{3}, int32_t{9600}}},
        {14,
         {std::wstring(L"10.1.2.3"), int32_t{12030}, std::wstring(L"7001"), std::wstring(L"pw"),
          std::wstring(L"Truck 7"), std::wstring(L"55")}},
        {15, {}},
        {16, {}}};
    EXPECT_EQ(login, expected);
}

TEST(HalvikTalkBackRules, TheJoinButtonAlternatesJoinAndLeave)
{
    JoinStep first = ToggleJoin(false, L"7001");
    EXPECT_EQ(first.call, (Call{18, {std::wstring(), std::wstring(L"7001")}}));
    EXPECT_TRUE(first.joined);
    EXPECT_EQ(first.captionTextId, 69224);

    // The joined state is handed back by one call and passed into the next, so feeding in
    // first.joined is what turns the second press into a leave.
    JoinStep second = ToggleJoin(first.joined, L"7001");
    EXPECT_EQ(second.call, (Call{19, {std::wstring(L"7001")}}));
    EXPECT_FALSE(second.joined);
    EXPECT_EQ(second.captionTextId, 69223);
}

TEST(HalvikTalkBackRules, PortItemsAndSecretNames)
{
    EXPECT_EQ(PortItemText(1), L"COM1");
    EXPECT_EQ(PortItemText(32), L"COM32");
    // One remembered password per server and port.
    EXPECT_NE(SecretServerName(L"10.1.2.3", L"12030"), SecretServerName(L"10.1.2.3", L"12031"));
}

} // namespace halvik_talk_back_rules_test
