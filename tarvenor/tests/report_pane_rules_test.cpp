// The page plug-in pane's start address by edition, its log form and the key
// codes it passes to the plug-in.
#include "tarvenor/shell/work_area/report_pane_rules.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

namespace report_pane_rules_test {
namespace {

using report_pane_rules::AddressInputs;
using report_pane_rules::StartAddress;

// The member named 0 or 1 after the address is part of StartAddress and is compared too; it is 1
// only in the rows where edition24 decides.
TEST(ReportPaneRules, TheStartAddressFollowsTheEdition)
{
    // Each case starts from these inputs, with a different host or path in each field, so the
    // expected address shows which of them was used.
    AddressInputs base;
    base.loginHost = L"10.1.2.3";
    base.webUrlSession = L"http://10.1.2.3:6612/login.html?userSession=s1&ctype=1&lang=en";
    base.webGis = L"http://gis.example.test";
    base.dirSession = L"d2";
    struct Case {
        bool e19, e24, e10;
        StartAddress expected;
    };
    // The rows with more than one flag fix the precedence: edition19 beats edition24 and
    // edition10, and edition24 beats edition10. With no flag set, webUrlSession comes back
    // unchanged, its query included.
    const Case cases[] = {
        {false, false, false, {L"http://10.1.2.3:6612/login.html?userSession=s1&ctype=1&lang=en", 0}},
        {true, false, false, {L"http://10.1.2.3:8080/report/pf_login/userLogin/reforward", 0}},
        {true, true, true, {L"http://10.1.2.3:8080/report/pf_login/userLogin/reforward", 0}},
        {false, true, false, {L"http://10.1.2.3:8088/", 1}},
        {false, true, true, {L"http://10.1.2.3:8088/", 1}},
        {false, false, true, {L"http://gis.example.test/login.html?uesrSession=d2", 0}},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so a flag set for one row can't leak into the next.
        AddressInputs in = base;
        in.edition19 = c.e19;
        in.edition24 = c.e24;
        in.edition10 = c.e10;
        EXPECT_EQ(report_pane_rules::ChooseStartAddress(in), c.expected) << c.e19 << c.e24 << c.e10;
    }
}

TEST(ReportPaneRules, ALoggedAddressKeepsNoQuery)
{
    // The cut comes after the question mark, so a log still shows that there was a query. An
    // address without one passes through whole.
    EXPECT_EQ(report_pane_rules::LoggableAddress(L"http://h/login.html?uesrSession=secret"), L"http://h/login.html?***");
    EXPECT_EQ(report_pane_rules::LoggableAddress(L"http://h:8088/"), L"http://h:8088/");
}

TEST(ReportPaneRules, KeysHaveTheSystemsVirtualKeyCodes)
{
    // Letters fold to upper case and digits keep their own code. Both Enter keys give 0x0D, and a
    // key with no mapping, here Pause, gives 0.
    const std::pair<int, int32_t> cases[] = {{'a', 'A'}, {'K', 'K'}, {'7', '7'}, {WXK_F5, 0x74}, {WXK_RETURN, 0x0D},
                                             {WXK_ESCAPE, 0x1B}, {WXK_LEFT, 0x25}, {WXK_DOWN, 0x28},
                                             {WXK_DELETE, 0x2E}, {WXK_TAB, 0x09}, {WXK_NUMPAD_ENTER, 0x0D},
                                             {WXK_PAUSE, 0}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(report_pane_rules::VirtualKeyOf(key), expected) << key;
}

} // namespace
} // namespace report_pane_rules_test
