// The operator's privilege set, the shield set from setting 128 and the
// edition lists, and how the two combine.
#include "libdeskbase/tests/privilege_fixture.h"

#include <set>

namespace privilege_set_test {

namespace {

using privilege_fixture::PrivilegeFixture;

class PrivilegeSet : public PrivilegeFixture {};

struct ListCase {
    const char* text;
    std::vector<int> ids;
};

TEST_F(PrivilegeSet, ListTextGivesTheIds)
{
    const ListCase cases[] = {
        {"613,621,,", {613, 621}},
        {"613,x1,621", {613, 621}},
        {"613,621", {613, 621}},
        {"613,0", {0, 613}},          // the last piece is taken whatever its value
        {"-5,613", {613}},            // before a separator only values above 0
        {"613,-5", {-5, 613}},
        {" 613, +621,7z,", {7, 613, 621}},
        {"", {}},
        {",,,", {}},
        {"99999999999,", {2147483647}},
    };
    for (const ListCase& c : cases) {
        Login(1, c.text);
        EXPECT_EQ(Privileges(), c.ids) << c.text;
        EXPECT_EQ(m_privileges.IsAdmin(), 0);
    }
}

TEST_F(PrivilegeSet, TextIsReadInsideItsField)
{
    // A field filled to its end without a terminator, with digits right after it.
    struct {
        _tagUserPrivilege record;
        char after[8];
    } block{};
    std::string text;
    while (text.size() + 4 <= sizeof block.record.szPrivilege)
        text += "613,";
    text.resize(sizeof block.record.szPrivilege, '7'); // fills the field exactly
    ASSERT_EQ(text.size(), sizeof block.record.szPrivilege);
    block.record = Record(1, text);
    std::memcpy(block.after, "8888,", 6);
    m_privileges.SetUserPrivilege(block.record);
    EXPECT_EQ(Privileges(), (std::vector<int>{613})); // "613" then nothing past the field
}

TEST_F(PrivilegeSet, AdministratorHoldsEverythingNotShielded)
{
    Editions(0, 0, L"621,");
    Login(0, "613,");
    EXPECT_EQ(m_privileges.IsAdmin(), 1);
    EXPECT_EQ(Privileges(), std::vector<int>{}); // the list is not read for an administrator
    EXPECT_EQ(m_privileges.IsPrivilege(621), 0);
    EXPECT_EQ(m_privileges.IsPrivilege(999), 1);
    EXPECT_EQ(m_privileges.IsPrivilegeShield(621), 1);

    // A re-login as an ordinary user replaces type and set; the shields stay.
    Login(3, "621,622,");
    EXPECT_EQ(m_privileges.IsAdmin(), 0);
    EXPECT_EQ(m_privileges.IsPrivilege(622), 1);
    EXPECT_EQ(m_privileges.IsPrivilege(621), 0);
    EXPECT_EQ(m_privileges.IsPrivilege(999), 0);
}

TEST_F(PrivilegeSet, NoUserHoldsNothingButTheMapUnderEdition13)
{
    EXPECT_EQ(m_privileges.GetUserType(), -1);
    EXPECT_EQ(m_privileges.IsPrivilege(613), 0);
    Editions(1 << 13);
    EXPECT_EQ(m_privileges.IsPrivilege(613), 1);
    Login(1, "621,");
    EXPECT_EQ(m_privileges.IsPrivilege(613), 1);
    EXPECT_EQ(m_privileges.IsPrivilege(621), 1);
    EXPECT_EQ(m_privileges.IsPrivilege(623), 0);
    // A shield wins over edition 13.
    Editions(1 << 13, 0, L"613");
    EXPECT_EQ(m_privileges.IsPrivilege(613), 0);
}

struct ShieldCase {
    const char* name;
    int mask;
    int subMask;
    const wchar_t* local;
    std::set<int> shields;
};

TEST_F(PrivilegeSet, ShieldSetFromSettingAndEditions)
{
    const std::set<int> edition0 = {500, 503, 505, 507, 613, 625, 631, 652, 656, 657, 662};
    const std::set<int> edition0Full = {623, 624, 651, 653, 654, 655};
    const auto join = [](std::set<int> a, const std::set<int>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    const ShieldCase cases[] = {
        {"none", 0, 0, L"", {}},
        {"setting only", 0, 0, L"500, 508,", {500, 508}},
        {"bits 0 and 3", (1 << 0) | (1 << 3), 0, L"500, 508,",
         {500, 503, 505, 507, 508, 613, 623, 624, 625, 631, 641, 651, 652, 653, 654, 655, 656, 657, 662}},
        {"bit 0", 1 << 0, 0, L"", join(edition0, edition0Full)},
        {"bit 0, sub-edition 0", 1 << 0, 1, L"", edition0},
        {"sub-edition 0 alone", 0, 1, L"", {}},
        {"bit 17", 1 << 17, 0, L"", {500, 502, 505, 506, 623, 624, 626, 653, 656, 661, 662}},
        {"bit 11", 1 << 11, 0, L"", {505, 641, 664}},
        {"bit 3", 1 << 3, 0, L"", {641, 654, 657}},
        {"bits 11 and 17", (1 << 11) | (1 << 17), 0, L"1",
         {1, 500, 502, 505, 506, 623, 624, 626, 641, 653, 656, 661, 662, 664}},
    };
    for (const ShieldCase& c : cases) {
        Editions(c.mask, c.subMask, c.local);
        const std::vector<int> got = Shields();
        EXPECT_EQ(std::set<int>(got.begin(), got.end()), c.shields) << c.name;
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << c.name;
    }
}

TEST_F(PrivilegeSet, ToolSetsReplaceAndAdd)
{
    Editions(1 << 3, 0, L"500,");
    m_privileges.SetShieldPrivilege(nullptr, 0);
    EXPECT_EQ(Shields(), (std::vector<int>{500, 641, 654, 657}));
    const int extra[] = {504, 506};
    m_privileges.SetShieldPrivilege(extra, 2);
    EXPECT_EQ(Shields(), (std::vector<int>{500, 504, 506, 641, 654, 657}));
    m_privileges.SetShieldPrivilege(nullptr, 0); // rebuilt: the tool's ids go again
    EXPECT_EQ(Shields(), (std::vector<int>{500, 641, 654, 657}));

    Login(2, "611,");
    const int ids[] = {626, 44, 626, 4};
    m_privileges.SetPrivilege(ids, 4);
    EXPECT_EQ(Privileges(), (std::vector<int>{4, 44, 626}));
    EXPECT_EQ(m_privileges.GetUserType(), 2);

    // An empty set: count 0 and nothing allocated, the out pointer untouched.
    m_privileges.SetPrivilege(nullptr, 0);
    int marker = 0;
    int* out = &marker;
    int count = -1;
    m_privileges.GetPrivilege(&out, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out, &marker);
    // A count without an out pointer.
    m_privileges.SetPrivilege(ids, 4);
    m_privileges.GetPrivilege(nullptr, count);
    EXPECT_EQ(count, 3);
}

} // namespace

} // namespace privilege_set_test
