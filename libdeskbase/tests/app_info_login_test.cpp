/*
 * Tests the object that holds a session's login values, password storage, application record and
 * server aliases. Values go in through SetLoginInfo and SetAppInfo, and the getters combine them:
 * the web address takes its host from the record, or from the login when the record has none.
 * Alias lookups read a table that is filled once and then kept, so a test has to write its alias
 * file before the first lookup that needs it. The fixture gives the object an alias file and an
 * edition manager in a temporary folder, which keeps tests apart from each other.
 */
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "testsupport/temp_folder.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

namespace app_info_login_test {

namespace {

using platform::Utf8ToWide;

// Walks the whole storage and not just up to the terminator, since remains of an old password
// would lie behind it.
bool AllZero(const CMgrAppInfo& info)
{
    for (size_t i = 0; i < info.PwdStorageSize(); ++i)
        if (info.PwdStorage()[i] != L'\0')
            return false;
    return true;
}

_tagGPSAppInfo Record(const char* web, int32_t port)
{
    _tagGPSAppInfo rec{};
    // Also clears padding bytes, which matters because whole records are compared with memcmp.
    std::memset(&rec, 0, sizeof rec);
    rec.nWebPort = port;
    // Copies at most one character less than the field holds, so the zeroed last character remains
    // as terminator.
    std::strncpy(rec.szWebAddress, web, sizeof rec.szWebAddress - 1);
    return rec;
}

// An info object that reads its aliases from a temporary file and its
// edition bits from a private edition manager.
class AppInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_info.SetAliasFile(Utf8ToWide(m_dir.File("app.ini")));
        m_info.UseVersionsMgr(&m_versions);
    }
    // Switches both values together: bit 3 of the version value (8) and the sub-version value 1.
    void Editions(bool on)
    {
        m_versions.SetVersionValue(on ? 1 << 3 : 0);
        m_versions.SetSubVersionValue(on ? 1 : 0);
    }

    // Declared before the edition manager, whose path is built from it, and therefore also
    // destroyed after it.
    TempFolder m_dir{"appinfo-test"};
    CVersionsMgr m_versions{Utf8ToWide(m_dir.File("Versions.ini"))};
    CMgrAppInfo m_info;
};

// The last SetLoginInfo argument is the server name as given at login, returned for
// GetDirSvrIP(0), while 1 returns the address. A null company reads back as empty, and a copied
// object carries the password too.
TEST_F(AppInfoTest, LoginValues)
{
    EXPECT_EQ(m_info.GetDirSvrIP(1), L"");
    EXPECT_EQ(m_info.GetDirSvrPort(), 0);
    m_info.SetLoginInfo(L"10.0.0.5", 6605, nullptr, L"ops", L"secret", L"Main");
    EXPECT_EQ(m_info.GetDirSvrIP(1), L"10.0.0.5");
    EXPECT_EQ(m_info.GetDirSvrIP(0), L"Main");
    EXPECT_EQ(m_info.GetDirSvrPort(), 6605);
    EXPECT_EQ(m_info.GetLoginCmp(), L"");
    EXPECT_EQ(m_info.GetLoginUsr(), L"ops");
    EXPECT_EQ(m_info.GetLoginPwd(), L"secret");

    const CMgrAppInfo copy(m_info);
    EXPECT_EQ(copy.GetLoginUsr(), L"ops");
    EXPECT_EQ(copy.GetLoginPwd(), L"secret");
}

TEST_F(AppInfoTest, PasswordIsWipedOnceTheLoginIsDone)
{
    m_info.SetLoginInfo(L"h", 1, L"", L"u", L"longer-secret", L"h");
    // Checks that the storage is larger than the text, so AllZero below really looks at where the
    // password was.
    ASSERT_GT(m_info.PwdStorageSize(), std::wcslen(L"longer-secret"));
    m_info.ClearLoginPwd();
    EXPECT_TRUE(AllZero(m_info));
    EXPECT_EQ(m_info.GetLoginPwd(), L"");
    EXPECT_EQ(m_info.GetLoginUsr(), L"u") << "only the password goes";

    // A shorter password reuses the storage: nothing of the old one stays.
    m_info.SetLoginInfo(L"h", 1, L"", L"u", L"longer-secret", L"h");
    m_info.SetLoginInfo(L"h", 1, L"", L"u", L"pw", L"h");
    EXPECT_EQ(m_info.GetLoginPwd(), L"pw");
    const std::wstring_view stored(m_info.PwdStorage(), m_info.PwdStorageSize());
    // Writing just "pw" and its terminator over the old text would leave "ger-secret" behind it,
    // which this search would find.
    EXPECT_EQ(stored.find(L"secret"), std::wstring_view::npos);
    // Starts at 2 because "pw" fills positions 0 and 1; from there on the storage must be zero.
    for (size_t i = 2; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], L'\0') << i;

    // A null password is empty.
    m_info.SetLoginInfo(L"h", 1, L"", L"u", nullptr, L"h");
    EXPECT_EQ(m_info.GetLoginPwd(), L"");
    EXPECT_TRUE(AllZero(m_info));
}

TEST_F(AppInfoTest, ApplicationRecordIsKeptWhole)
{
    _tagGPSAppInfo rec = Record("web.example", 8080);
    rec.ucUtf8 = 1;
    // A reserved byte is set so that a record copied only by its known fields would fail the
    // memcmp.
    rec.ucReserved2[25] = 0xAB;
    m_info.SetAppInfo(rec);
    const _tagGPSAppInfo back = m_info.GetAppInfo();
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);
    EXPECT_EQ(m_info.GetWebPort(), 8080);
}

// An empty web address falls back to the login address, but the port still comes from the record,
// even when it is 0.
TEST_F(AppInfoTest, WebBaseAddress)
{
    struct Case {
        const char* web;
        int32_t port;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"web.example", 8080, L"http://web.example:8080/"},
        {"", 8080, L"http://10.0.0.5:8080/"},
        {"", 0, L"http://10.0.0.5:0/"},
    };
    m_info.SetLoginInfo(L"10.0.0.5", 6605, L"", L"ops", L"pw", L"Main");
    EXPECT_EQ(m_info.GetWebUrl(), L"http://10.0.0.5:0/") << "before the record arrives";
    for (const auto& c : cases) {
        m_info.SetAppInfo(Record(c.web, c.port));
        EXPECT_EQ(m_info.GetWebUrl(), c.expected);
        wchar_t buf[260];
        m_info.GetWebUrl(buf);
        EXPECT_STREQ(buf, c.expected);
    }

    // A record whose address fills the field without a terminator is read
    // within the field; a small buffer gets a cut, terminated text.
    _tagGPSAppInfo full{};
    std::memset(full.szWebAddress, 'a', sizeof full.szWebAddress);
    // A marker outside the address field: a 'b' in the result would mean the reading ran past the
    // field's end.
    full.ucUtf8 = 'b';
    m_info.SetAppInfo(full);
    const std::wstring url = m_info.GetWebUrl();
    // One less than the 260 characters of the buffer used above, which leaves room for the
    // terminator.
    EXPECT_EQ(url.size(), 259u);
    EXPECT_EQ(url.find(L'b'), std::wstring::npos);
    wchar_t small[8];
    m_info.GetWebUrl(small, 8);
    EXPECT_STREQ(small, L"http://");
}

// Without the edition the server names pass through unchanged, and so do unknown names and
// addresses when it is on.
TEST_F(AppInfoTest, AliasesOnlyInTheirEdition)
{
    Editions(false);
    EXPECT_TRUE(m_info.GetAliases().empty());
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"Main"), L"Main");
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"dev"), L"192.168.0.10") << "test aliases always resolve";
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"DEV"), L"DEV") << "exact match only";
    EXPECT_EQ(m_info.FalseIP2TrueIP(nullptr), L"");

    Editions(true);
    EXPECT_EQ(m_info.GetAliases(), (std::vector<std::wstring>{L"Backup", L"East", L"Main", L"West"}));
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"Main"), L"10.20.0.1");
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"main"), L"main");
    EXPECT_EQ(m_info.TrueIP2False(L"10.20.0.3"), L"East");
    EXPECT_EQ(m_info.TrueIP2False(L"10.99.0.1"), L"10.99.0.1");

    Editions(false);
    EXPECT_EQ(m_info.GetAliases().size(), 4u) << "the table is kept once filled";
}

// Settings replace the built-in aliases by index: entry 0 becomes Prod, and the empty Alias2
// removes its entry. East and Main are gone, while Backup and West keep their built-in values.
TEST_F(AppInfoTest, AliasesAreSettings)
{
    std::ofstream(m_dir.File("app.ini"))
        << "[SERVER_ALIAS]\nAlias0=Prod\nAddress0=172.16.1.1\nAlias2=\n"
        << "[TEST_ALIAS]\nAlias1=stage\nAddress1=172.16.9.9\n";
    Editions(true);
    EXPECT_EQ(m_info.GetAliases(), (std::vector<std::wstring>{L"Backup", L"Prod", L"West"}));
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"Prod"), L"172.16.1.1");
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"stage"), L"172.16.9.9");
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"lab"), L"lab") << "replaced by the setting";
    EXPECT_EQ(m_info.FalseIP2TrueIP(L"dev"), L"192.168.0.10") << "built-in default";
}

// Test names are recognised here in any letter case ("DEV", "Qa"), unlike in FalseIP2TrueIP. The
// first answer holds for the life of the object, so a later login doesn't change it and each case
// needs a new object.
TEST_F(AppInfoTest, TestAddressIsDecidedOnce)
{
    struct Case {
        const wchar_t* first;
        const wchar_t* later;
        int answer;
    };
    const Case cases[] = {{L"DEV", L"10.0.0.1", 1}, {L"10.0.0.1", L"qa", 0}, {L"Qa", L"x", 1}};
    for (const auto& c : cases) {
        CMgrAppInfo info;
        info.SetAliasFile(Utf8ToWide(m_dir.File("app.ini")));
        info.SetLoginInfo(L"h", 1, L"", L"u", L"", c.first);
        EXPECT_EQ(info.IsTestIP(), c.answer) << c.first;
        info.SetLoginInfo(L"h", 1, L"", L"u", L"", c.later);
        EXPECT_EQ(info.IsTestIP(), c.answer) << c.later;
    }
}

} // namespace

} // namespace app_info_login_test
