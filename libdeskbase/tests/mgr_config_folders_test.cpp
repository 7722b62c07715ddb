/*
 * These tests check which folders the configuration manager names and makes, at start-up and after
 * a login, and what ends up on disk. Each test lives in one temporary folder, with HOME,
 * XDG_CONFIG_HOME and TMPDIR pointing into it before the manager is built. Init(0) runs the
 * start-up part; Init(1) follows once the login data is set and adds the folders of that user. The
 * manager reaches the language, login and settings objects through a struct of pointers, so these
 * must be alive whenever Init runs.
 */
#include "controls/base/language.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <gtest/gtest.h>

namespace mgr_config_folders_test {

namespace {

namespace fs = std::filesystem;
using platform::Utf8ToWide;
using platform::WideToUtf8;

// The repository's dist folder, found from this file's path.
fs::path DistDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "dist"; }

// Every path below root.
std::set<std::string> ListTree(const std::string& root)
{
    // Directory iteration has no fixed order; a sorted set lets two listings be compared directly.
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.insert(entry.path().lexically_relative(root).string());
    return paths;
}

// A home, a configuration folder that does not exist yet, a temporary folder
// and a program folder, all inside one temporary folder.
class MgrConfigTest : public ::testing::Test {
protected:
    // The folder behind XDG_CONFIG_HOME is deliberately not made, so the manager has to create
    // each level itself.
    void SetUp() override
    {
        fs::create_directories(m_dir.File("home"));
        fs::create_directories(m_dir.File("tmp"));
        fs::create_directories(m_dir.File("prog"));
        m_cfg.SetAppPath(Prog());
        m_with.pLang = &m_lang;
        m_with.pAppInfo = &m_info;
    }
    std::wstring W(const std::string& relative) const { return Utf8ToWide(m_dir.File(relative)); }
    // Ends in a separator, unlike Orvex(), because names are appended to it directly, as in Prog()
    // + L"Language/english".
    std::wstring Prog() const { return W("prog/"); }
    std::wstring Orvex() const { return W("xdg/deep/orvex"); }
    // The login data has to be set before Init(1), as the user's folder is named after user and
    // server. The password is an unlikely text, so the later search through the files cannot hit
    // it by chance.
    void Login(const wchar_t* user, const wchar_t* server)
    {
        m_info.SetLoginInfo(L"10.9.9.9", 6605, L"", user, L"Pa55-unique-secret", server);
        m_cfg.Init(1, m_with);
    }

    // The order of these members matters. They are built from top to bottom: first the folder,
    // then the variables that name it, then the manager that depends on them. They are destroyed
    // in reverse, so the folder goes last.
    TempFolder m_dir{"mgrconfig-test"};
    ScopedEnv m_home{"HOME", m_dir.File("home").c_str()};
    ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_dir.File("xdg/deep").c_str()};
    ScopedEnv m_tmp{"TMPDIR", m_dir.File("tmp").c_str()};
    CMgrConfig m_cfg; // built after the environment is set
    CLangMgr m_lang;
    CMgrAppInfo m_info;
    CMgrConfig::Collaborators m_with;
};

TEST_F(MgrConfigTest, FoldersBeforeLogin)
{
    // Without a user both calls give the shared folder, and the folders that belong to a user are
    // empty texts rather than guesses.
    EXPECT_EQ(m_cfg.GetAppDataPath(), Orvex());
    EXPECT_EQ(m_cfg.GetUserAppDataPath(), Orvex());
    EXPECT_EQ(m_cfg.GetPreviewPath(), L"");
    EXPECT_EQ(m_cfg.GetMarkerPicturFolder(), L"");
    EXPECT_EQ(m_cfg.GetTempPathW(), W("tmp") + L"/");
    EXPECT_EQ(m_cfg.GetAppPath(), Prog());

    // Without the variable the folder falls back to .config under HOME, as is usual on Linux. A
    // new manager is built because m_cfg was constructed under the old environment.
    ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(CMgrConfig().GetAppDataPath(), W("home/.config/orvex"));
}

TEST_F(MgrConfigTest, StartUpPlacesFilesAndLoadsTheShippedLanguage)
{
    // The program folder has to be filled before Init looks into it. The recursive option is for
    // folders; a plain file is copied the same way with it.
    for (const char* name : {"Lang.ini", "Language", "Deskbase"})
        fs::copy(DistDir() / name, m_dir.File("prog/") + name, fs::copy_options::recursive);
    CConfigPelquinINI config;
    CLanguage language;
    m_with.pConfig = &config;
    m_with.pLanguage = &language;
    m_cfg.Init(0, m_with);

    EXPECT_TRUE(fs::is_directory(WideToUtf8(Orvex()))) << "every missing level made";
    EXPECT_TRUE(fs::exists(WideToUtf8(Orvex() + L"/Lang.ini")));
    EXPECT_EQ(m_lang.GetCurrentLangFile(), L"english");
    EXPECT_EQ(m_lang.IsChinese(), 0);
    // Lang.ini is copied to the user's folder, but the language texts themselves are still read
    // from the program folder.
    EXPECT_EQ(language.LanguageFile(), Prog() + L"Language/english");
    EXPECT_EQ(language.GetString(20085), L"No valid position");
    std::vector<std::wstring> names;
    int sel = -1;
    m_lang.GetLangNames(names, sel);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Chinese", L"English"}));
    // The selection is an index into names, so 1 stands for "English".
    EXPECT_EQ(sel, 1);
    std::wstring dll;
    m_lang.ReadDllLanguage(dll);
    EXPECT_TRUE(fs::exists(WideToUtf8(dll)));
}

TEST_F(MgrConfigTest, TestAliasesComeFromTheUsersCopyOfAppIniFirst)
{
    std::ofstream(m_dir.File("prog/app.ini")) << "[TEST_ALIAS]\r\nAlias0=progalias\r\nAddress0=10.1.1.1\r\n";
    // A new info object for each call keeps aliases from an earlier file out of the result. m_with
    // points at that local only while the lambda runs, so pAppInfo must be set again before any
    // other Init.
    const auto resolves = [this](const wchar_t* alias) {
        CMgrAppInfo info;
        m_with.pAppInfo = &info;
        m_cfg.Init(0, m_with);
        info.SetLoginInfo(alias, 6605, L"", L"u", L"p", alias);
        return std::pair(info.IsTestIP(), info.FalseIP2TrueIP(alias));
    };
    EXPECT_EQ(resolves(L"progalias"), std::pair(1, std::wstring(L"10.1.1.1")));

    fs::create_directories(WideToUtf8(Orvex()));
    // The user's copy replaces the program's file as a whole; the two are not merged. That is why
    // "progalias" resolved before this file existed and does not afterwards.
    std::ofstream(WideToUtf8(Orvex() + L"/app.ini")) << "[TEST_ALIAS]\r\nAlias0=dev\r\nAddress0=127.0.0.1\r\n";
    EXPECT_EQ(resolves(L"dev"), std::pair(1, std::wstring(L"127.0.0.1")));
    EXPECT_EQ(resolves(L"progalias").first, 0) << "the copy is read in the program file's place";
}

TEST_F(MgrConfigTest, LoginBuildsThePerUserFolders)
{
    fs::copy(DistDir() / "Lang.ini", m_dir.File("prog/Lang.ini"));
    CConfigPelquinINI config;
    m_with.pConfig = &config;
    m_cfg.Init(0, m_with);
    config.Init(); // writes the download folders it settles to config.ini
    m_lang.SaveLang(1);
    // Taken after start-up and SaveLang, so the comparison further down shows just what the login
    // changes in the program folder.
    const auto programBefore = ListTree(m_dir.File("prog"));
    Login(L"ops", L"10.0.0.5");
    const std::wstring user = Orvex() + L"/ops_10.0.0.5";
    EXPECT_EQ(m_cfg.GetUserAppDataPath(), user);
    EXPECT_EQ(m_cfg.GetMarkerPicturFolder(), user);
    EXPECT_EQ(m_cfg.GetAlarmWavPath(), Prog() + L"AlarmWav/");
    // These getters return a trailing separator, while GetUserAppDataPath does not. The loop also
    // looks on disk, since a right name alone does not prove that the folder was made.
    const std::pair<std::wstring, std::wstring> folders[] = {
        {m_cfg.GetPreviewPath(), user + L"/Preview/"},
        {m_cfg.GetArmActionPath(), user + L"/AlarmAction/"},
        {m_cfg.GetDevUserInfoPath(), user + L"/DevUserInfo/"},
        {m_cfg.GetVideoPollGroupPath(), user + L"/VideoPollGroup/"},
        {m_cfg.GetTreeInfoPath(), user + L"/TreeInfo/"},
    };
    for (const auto& [got, expected] : folders) {
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(fs::is_directory(WideToUtf8(got))) << WideToUtf8(got);
    }
    // The program folder is read only: the shipped sounds' folder is named,
    // not made, and nothing else appears there.
    EXPECT_FALSE(fs::exists(WideToUtf8(m_cfg.GetAlarmWavPath())));
    EXPECT_EQ(ListTree(m_dir.File("prog")), programBefore);
    // The login also redirects settings: both ids now hold files inside this user's folder.
    EXPECT_EQ(config.ReadIniStr(191), user + L"/AlarmDealText.ini");
    EXPECT_EQ(config.ReadIniStr(134), user + L"/TreeInfo/TreeInfo.ini");

    // Same name on another server: another folder; the program folder's stays.
    Login(L"ops", L"10.0.0.6");
    EXPECT_EQ(m_cfg.GetUserAppDataPath(), Orvex() + L"/ops_10.0.0.6");
    EXPECT_EQ(m_cfg.GetAlarmWavPath(), Prog() + L"AlarmWav/");

    // The password reached no file on the way.
    const std::string secret = "Pa55-unique-secret";
    const std::u16string secret16 = platform::Utf8ToUtf16(secret);
    // A plain byte search would miss wide text, which has zero bytes between the letters. So the
    // 18 characters are sought in three forms: 18 bytes of UTF-8, 36 of UTF-16, and 18 times
    // sizeof(wchar_t).
    const std::string secret16Bytes(reinterpret_cast<const char*>(secret16.data()), secret16.size() * 2);
    const std::wstring secretW = Utf8ToWide(secret);
    const std::string secretWBytes(reinterpret_cast<const char*>(secretW.data()), secretW.size() * sizeof(wchar_t));
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
        if (!entry.is_regular_file())
            continue;
        // Counted so that the search cannot succeed merely because it found no files to read.
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const std::string* needle : {&secret, &secret16Bytes, &secretWBytes})
            EXPECT_EQ(bytes.find(*needle), std::string::npos) << entry.path();
    }
    EXPECT_GE(files, 3) << "config.ini, Lang.ini and its copy at least";
}

// A folder name must be a single path component, must not start with a dot, and must differ for
// different user and server pairs. Plain joining with "_" would turn both a_b with c and a with
// b_c into a_b_c. Cases that already contain %5F or %2F check that an escaped character cannot be
// confused with the same text typed by a user.
TEST_F(MgrConfigTest, UnsafeUserNamesStayInsideTheirFolder)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* server;
    };
    const Case cases[] = {
        {L"ops", L"10.0.0.5"},     {L"../../evil", L"x"},  {L"a", L"b/../../c"},
        {L"..", L""},              {L".", L"."},          {L"", L""},
        {L"a_b", L"c"},            {L"a", L"b_c"},        {L"a%5Fb", L"c"},
        {L"tab\there", L"s"},      {L"back\\slash", L"s"}, {L"nl\n", L"s"},
        {L"\u8fd0\u8425", L"host"}, {L"a/b", L"c"},        {L"a%2Fb", L"c"},
    };
    std::set<std::wstring> seen;
    for (const auto& c : cases) {
        const std::wstring name = MakeUserFolderName(c.user, c.server);
        EXPECT_TRUE(seen.insert(name).second) << "distinct users share " << WideToUtf8(name);
        EXPECT_EQ(name.find_first_of(L"/\\\n\t"), std::wstring::npos) << WideToUtf8(name);
        // Holds even when user and server are both empty; an empty name would make the shared
        // folder the user's own.
        ASSERT_FALSE(name.empty());
        EXPECT_NE(name.front(), L'.') << WideToUtf8(name);

        Login(c.user, c.server);
        const fs::path folder(WideToUtf8(m_cfg.GetUserAppDataPath()));
        EXPECT_EQ(folder.parent_path(), fs::path(WideToUtf8(Orvex())));
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_TRUE(fs::is_directory(folder / "Preview")) << folder;
    }
    EXPECT_EQ(MakeUserFolderName(L"ops", L"10.0.0.5"), L"ops_10.0.0.5");
    EXPECT_EQ(MakeUserFolderName(L"\u8fd0\u8425", L"host"), L"\u8fd0\u8425_host");
    // Nothing escaped the configuration folder.
    EXPECT_FALSE(fs::exists(m_dir.File("evil_x")));
    // Joined unescaped, "../../evil" and "x" would lead from xdg/deep/orvex up to xdg/evil_x. The
    // check before this one looks a level higher.
    EXPECT_FALSE(fs::exists(m_dir.File("xdg/evil_x")));
}

TEST_F(MgrConfigTest, LongNamesFitAndStayDistinct)
{
    const std::wstring a(300, L'a');
    // Differs from a in the 300th character only, which cutting to length would remove. The
    // shortened name therefore has to depend on the whole input.
    const std::wstring b = a.substr(0, 299) + L"b";
    const std::wstring na = MakeUserFolderName(a, L"s");
    const std::wstring nb = MakeUserFolderName(b, L"s");
    EXPECT_NE(na, nb);
    EXPECT_LE(WideToUtf8(na).size(), 255u);
    // 200 characters would pass a limit counted in characters, but they take 600 bytes, and Linux
    // file systems commonly limit a name to 255 bytes. The cut also must not split a character,
    // hence the UTF-8 check.
    const std::wstring wide(200, L'\u8fd0'); // three bytes each in UTF-8
    const std::string bytes = WideToUtf8(MakeUserFolderName(wide, L"s"));
    EXPECT_LE(bytes.size(), 255u);
    EXPECT_TRUE(platform::IsValidUtf8(bytes));
    Login(a.c_str(), L"s");
    EXPECT_TRUE(fs::is_directory(WideToUtf8(m_cfg.GetPreviewPath())));
}

TEST_F(MgrConfigTest, FolderCreationReportsWhatHappened)
{
    struct Case {
        std::string relative;
        int expected;
    };
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the cases run.
    std::ofstream(m_dir.File("home/file")) << "x";
    const Case cases[] = {
        {"home", 1},               // existing
        {"new/one/two/three", 1},  // every level made
        {"new/one/four/", 1},      // trailing separator
        {"home/file/sub", 0},      // a file in the way
        {"home/file", 0},          // a file, not a folder
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_cfg.CheckOvxConfigPath(W(c.relative)), c.expected) << c.relative;
        // Ties the result to the disk: 1 has to mean that the folder is there afterwards, whether
        // it was found or made.
        EXPECT_EQ(fs::is_directory(m_dir.File(c.relative)), c.expected == 1) << c.relative;
    }
    EXPECT_EQ(m_cfg.CheckOvxConfigPath(L""), 0);
}

TEST_F(MgrConfigTest, TemporaryFilesAndDownloadFallBack)
{
    // The same prefix twice must give two names. Each file is created empty at once, which
    // reserves its name.
    const std::wstring first = m_cfg.GetTempFileNameW(L"dl");
    const std::wstring second = m_cfg.GetTempFileNameW(L"dl");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    for (const auto& name : {first, second}) {
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(name.rfind(W("tmp/dl"), 0), 0u) << WideToUtf8(name);
        EXPECT_TRUE(fs::exists(WideToUtf8(name)));
        EXPECT_EQ(fs::file_size(WideToUtf8(name)), 0u);
    }
    // Separators in the prefix must not lead out of the temporary folder.
    const std::wstring sneaky = m_cfg.GetTempFileNameW(L"../x");
    EXPECT_EQ(fs::path(WideToUtf8(sneaky)).parent_path(), fs::path(m_dir.File("tmp")));

    // Comes after the checks that need the folder. A missing folder gives an empty name, so
    // callers have to test for that before opening the file.
    fs::remove_all(m_dir.File("tmp"));
    EXPECT_EQ(m_cfg.GetTempFileNameW(L"dl"), L"") << "temporary folder missing";

    EXPECT_EQ(DownloadFallbackFolder(L"DOWNLOAD_FILE"), W("home/GPS_DOWNLOAD/DOWNLOAD_FILE/"));
    // The name is escaped into one component: the leading dot becomes %2E, the second dot stays,
    // and the slash becomes %2F.
    EXPECT_EQ(DownloadFallbackFolder(L"../x"), W("home/GPS_DOWNLOAD/%2E.%2Fx/"));
}

} // namespace

} // namespace mgr_config_folders_test
