// The alarm-shield privilege the program grants before handing the user
// record over: appended inside the field, after a separator when one is
// missing, never for an administrator.
#include "libdeskbase/tests/privilege_fixture.h"

namespace privilege_grant_test {

namespace {

using privilege_fixture::PrivilegeFixture;

class PrivilegeGrant : public PrivilegeFixture {};

constexpr size_t kField = sizeof(_tagUserPrivilege::szPrivilege);

std::string FieldText(const _tagUserPrivilege& record)
{
    return std::string(record.szPrivilege, strnlen(record.szPrivilege, kField));
}

struct AppendCase {
    std::string before;
    int result;
    std::string after;
};

TEST_F(PrivilegeGrant, AppendTable)
{
    // With a separator, room for "662," and the terminator; one byte longer has none.
    const std::string fits(kField - 6, '1');
    const std::string tooLong(kField - 5, '1');
    const AppendCase cases[] = {
        {"", 1, "662,"},
        {"613,", 1, "613,662,"},
        {"613", 1, "613,662,"},               // not glued onto the last id
        {"613,662,621,", 1, "613,662,621,"},  // already listed
        {"662", 1, "662"},
        {"6620,", 1, "6620,662,"},
        {fits + ",", 1, fits + ",662,"},
        {tooLong + ",", 0, tooLong + ","},
        {fits, 1, fits + ",662,"},
        {tooLong, 0, tooLong},                // the separator no longer fits
    };
    for (const AppendCase& c : cases) {
        _tagUserPrivilege record = Record(1, c.before);
        EXPECT_EQ(AppendPrivilegeId(record, kPrivilegeAlarmShield), c.result) << c.before.size();
        EXPECT_EQ(FieldText(record), c.after) << c.before.size();
    }
}

TEST_F(PrivilegeGrant, FullFieldIsNeverWrittenPast)
{
    struct {
        _tagUserPrivilege record;
        char guard[16];
    } block{};
    std::memset(block.guard, 'G', sizeof block.guard);
    std::memset(block.record.szPrivilege, '1', kField); // no terminator in the field
    block.record.nUserType = 1;
    EXPECT_EQ(AppendPrivilegeId(block.record, kPrivilegeAlarmShield), 0);
    EXPECT_EQ(std::string(block.guard, sizeof block.guard), std::string(sizeof block.guard, 'G'));
    EXPECT_EQ(std::string(block.record.szPrivilege, kField), std::string(kField, '1'));
}

TEST_F(PrivilegeGrant, EditionsWithoutBit0GrantTheAlarmShield)
{
    Editions(0);
    _tagUserPrivilege record = Record(1, "613,621");
    EXPECT_EQ(GrantEditionPrivileges(record, &m_versions), 1);
    m_privileges.SetUserPrivilege(record);
    EXPECT_EQ(Privileges(), (std::vector<int>{613, 621, 662}));
    EXPECT_EQ(m_privileges.IsPrivilege(662), 1);

    // Edition bit 0: nothing appended (and 662 is shielded there anyway).
    Editions(1 << 0);
    record = Record(1, "613,621");
    EXPECT_EQ(GrantEditionPrivileges(record, &m_versions), 1);
    EXPECT_EQ(FieldText(record), "613,621");
}

TEST_F(PrivilegeGrant, AdministratorKeepsAnEmptySet)
{
    Editions(0, 0, L"508,");
    _tagUserPrivilege record = Record(0, "");
    EXPECT_EQ(GrantEditionPrivileges(record, &m_versions), 1);
    EXPECT_EQ(FieldText(record), "");
    m_privileges.SetUserPrivilege(record);
    EXPECT_EQ(m_privileges.IsAdmin(), 1);
    EXPECT_EQ(Privileges(), std::vector<int>{});
    for (const int id : {662, 613, 4, 12345})
        EXPECT_EQ(m_privileges.IsPrivilege(id), 1) << id;
    EXPECT_EQ(m_privileges.IsPrivilege(508), 0);
}

} // namespace

} // namespace privilege_grant_test
