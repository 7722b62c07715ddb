// The logo picture's choice, the server addresses, and the system name and
// placement of the program's and the operator's logo.ini; their set-up by
// the folder manager after login.
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/system_name.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace logo_choice_test {

namespace {

namespace fs = std::filesystem;

// Checks where the logo picture, the system name and the logo placement are read from, and which
// source wins when several exist. Each test gets a temp folder with separate program, user and
// appdata trees, so it can plant a file in one and see that a write lands in another. CMgrLogo and
// CConfigSystemName share one CMgrAppInfo, which gives both the server part of their URLs.
// CMgrLogo::Init or CheckTarvenorIni has to run before the operator's files are looked up; the
// last test reaches both through CMgrConfig::Init.
std::wstring Wide(const std::string& text) { return platform::Utf8ToWide(text); }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class LogoChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"prog/Theme/Logo", "user"})
            fs::create_directories(m_dir.File(folder));
        m_logo.SetThemeLogoFolder(Wide(m_dir.File("prog/Theme/Logo/")));
        // SetUp does not create the appdata folders, yet ThemePlacement reads a value back from
        // this file, so the code under test has to make them.
        m_logo.SetUserThemeLogoIni(Wide(m_dir.File("appdata/Theme/Logo/logo.ini")));
    }

    std::wstring User() const { return Wide(m_dir.File("user")); }
    std::wstring Prog() const { return Wide(m_dir.File("prog/")); }

    TempFolder m_dir{"logo-choice-test"};
    // Declared before the two managers that keep its address, so it is built before them and
    // destroyed after them.
    CMgrAppInfo m_appInfo;
    CMgrLogo m_logo{&m_appInfo};
    CConfigSystemName m_name{&m_appInfo};
};

TEST_F(LogoChoice, PicturePrecedence)
{
    m_logo.Init(User());
    const std::wstring folder = User() + L"/logo/";
    EXPECT_EQ(m_logo.GetLogoFloderPath(), folder);
    EXPECT_TRUE(fs::is_directory(m_dir.File("user/logo")));
    EXPECT_EQ(m_logo.GetDefineLogoPath(), folder + L"logo.png");
    EXPECT_EQ(m_logo.GetTmpLogoFile(), folder + L"svrlogo.png.tmp");
    // The level is state left by GetLogoFilePath, not computed on demand: it is 0 before the first
    // call and 3 after it, with the same files on disk.
    EXPECT_EQ(m_logo.GetLevel(), 0);

    // Nothing there: the server's picture, whether it exists or not.
    EXPECT_EQ(m_logo.GetLogoFilePath(), folder + L"svrlogo.png");
    EXPECT_EQ(m_logo.GetLevel(), 3);
    // The theme's picture.
    WriteText(m_dir.File("prog/Theme/Logo/logo_ex.png"), "x");
    EXPECT_EQ(m_logo.GetLogoFilePath(), Wide(m_dir.File("prog/Theme/Logo/logo_ex.png")));
    EXPECT_EQ(m_logo.GetLevel(), 2);
    // The operator's own picture wins, even empty.
    WriteText(m_dir.File("user/logo/logo.png"), "");
    EXPECT_EQ(m_logo.GetLogoFilePath(), folder + L"logo.png");
    EXPECT_EQ(m_logo.GetLevel(), 1);
    fs::remove(m_dir.File("user/logo/logo.png"));
    // Called only to refresh the level; the path it returns is not needed. With logo.png gone, the
    // choice falls back from 1 to the theme's 2.
    m_logo.GetLogoFilePath();
    EXPECT_EQ(m_logo.GetLevel(), 2);
}

TEST_F(LogoChoice, ServerAddressesFollowTheWebBase)
{
    // The URLs must combine this first address with nWebPort (8080). Neither the login port 6605
    // nor the name in the last argument may show up in them.
    m_appInfo.SetLoginInfo(L"10.0.0.5", 6605, L"c", L"ops", nullptr, L"fleet.example");
    _tagGPSAppInfo info{};
    info.nWebPort = 8080;
    m_appInfo.SetAppInfo(info);
    EXPECT_EQ(m_logo.GetSvrLogoURL(), L"http://10.0.0.5:8080/product/orvex/install/logo.png");
    EXPECT_EQ(m_name.GetSvrConfigURL(), L"http://10.0.0.5:8080/product/orvex/install/logo.ini");
}

TEST_F(LogoChoice, ThemePlacement)
{
    EXPECT_EQ(m_logo.GetLogoShowRect(), 0);
    // The theme's logo.ini is a read-only default; the placement chosen goes
    // to the user's copy, which is read first.
    const std::string shipped = m_dir.File("prog/Theme/Logo/logo.ini");
    WriteText(shipped, "[LOGO]\r\nLEFTRIGHT=1\r\n");
    EXPECT_EQ(m_logo.GetLogoShowRect(), 1);
    // The theme's file still says 1, so reading back 2 proves the user's copy is asked first.
    m_logo.SetLogoShowRect(2);
    EXPECT_EQ(m_logo.GetLogoShowRect(), 2);
    EXPECT_EQ(platform::ProfileGetString("LOGO", "LEFTRIGHT", "", m_dir.File("appdata/Theme/Logo/logo.ini")), "2");
    EXPECT_EQ(platform::ProfileGetString("LOGO", "LEFTRIGHT", "", shipped), "1");
    // Zero is also the answer when no file exists, so it must be stored as a real value. If it
    // were taken for "not set", the theme's 1 would come back.
    m_logo.SetLogoShowRect(0);
    EXPECT_EQ(m_logo.GetLogoShowRect(), 0);
}

struct NameCase {
    const char* name;
    const char* programIni; // null: none
    const char* userIni;    // null: none (written after the copy)
    const wchar_t* text;
    int placement;
    // Expected IsUpdateLogoText: 0 only where the program file has a name under [NAME], otherwise
    // 1.
    int update;
};

TEST_F(LogoChoice, ProgramNameWinsOverTheOperators)
{
    // The program's name decides for the placement too. In the first case both files are complete
    // and the result is "Fleet Centre" with 1, nothing from the operator's file. In the second the
    // program file has a placement but no name, so text and placement both come from the operator:
    // "Mine" with 4.
    const NameCase cases[] = {
        {"program name", "[NAME]\nNAME=Fleet Centre\n[LOGO]\nLEFTRIGHT=1\nNAME=Second\n",
         "[NAME]\nNAME=Mine\n[LOGO]\nLEFTRIGHT=4\n", L"Fleet Centre", 1, 0},
        {"no program name", "[LOGO]\nLEFTRIGHT=1\n", "[NAME]\nNAME=Mine\n[LOGO]\nLEFTRIGHT=4\n", L"Mine", 4, 1},
        {"no program file", nullptr, "[NAME]\nNAME=Mine\n[LOGO]\nLEFTRIGHT=4\n", L"Mine", 4, 1},
        {"no file at all", nullptr, nullptr, L"", 0, 1},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files must go before each case: CheckTarvenorIni keeps an operator's copy that
        // already exists, so one left by the previous case would survive into the next.
        fs::remove(m_dir.File("prog/logo.ini"));
        fs::remove(m_dir.File("user/logo.ini"));
        if (c.programIni)
            WriteText(m_dir.File("prog/logo.ini"), c.programIni);
        m_name.CheckTarvenorIni(User(), Prog());
        // The path is set even when there was no program file to copy, as in the last two cases.
        EXPECT_EQ(m_name.GetConfigPath(), User() + L"/logo.ini");
        if (c.userIni)
            WriteText(m_dir.File("user/logo.ini"), c.userIni);
        EXPECT_EQ(m_name.GetLogoText(), c.text);
        EXPECT_EQ(m_name.GetLogoShowRect(), c.placement);
        EXPECT_EQ(m_name.IsUpdateLogoText(), c.update);
    }
    // The last case left no program file, so the default text is empty. It comes from NAME under
    // [LOGO], not from [NAME], as the next lines show.
    EXPECT_EQ(m_name.GetDefineLogoText(), L"");
    // No new CheckTarvenorIni is needed: the program file is read again at each call, from the
    // folder given earlier.
    WriteText(m_dir.File("prog/logo.ini"), "[LOGO]\nNAME=Second\n");
    EXPECT_EQ(m_name.GetDefineLogoText(), L"Second");

    // A long name is cut to 259 characters.
    WriteText(m_dir.File("prog/logo.ini"), "[NAME]\nNAME=" + std::string(400, 'n') + "\n");
    EXPECT_EQ(m_name.GetLogoText(), std::wstring(259, L'n'));
}

TEST_F(LogoChoice, OperatorCopyIsMadeOnceAndWrittenThere)
{
    WriteText(m_dir.File("prog/logo.ini"), "[LOGO]\nLEFTRIGHT=1\n");
    m_name.CheckTarvenorIni(User(), Prog());
    ASSERT_TRUE(fs::exists(m_dir.File("user/logo.ini")));
    m_name.SetLogoShowRect(3);
    // The operator's value counts here because the program file has no name; with one, its own
    // placement would win.
    EXPECT_EQ(m_name.GetLogoShowRect(), 3);
    EXPECT_EQ(platform::ProfileGetString("LOGO", "LEFTRIGHT", "", m_dir.File("prog/logo.ini")), "1");
    // A later login keeps the operator's copy.
    WriteText(m_dir.File("prog/logo.ini"), "[LOGO]\nLEFTRIGHT=9\n");
    m_name.CheckTarvenorIni(User(), Prog());
    // The program file now says 9, so a second copy would show as 9 here.
    EXPECT_EQ(m_name.GetLogoShowRect(), 3);
}

TEST_F(LogoChoice, LoginPlacesTheLogoFolderAndTheOperatorsLogoIni)
{
    // Sends the per-user configuration root into the temp folder. It must be set before
    // config.Init, or the test would work in the real user's folders.
    ScopedEnv xdg("XDG_CONFIG_HOME", m_dir.File("config").c_str());
    WriteText(m_dir.File("prog/logo.ini"), "[NAME]\nNAME=Fleet Centre\n");
    CMgrConfig config;
    config.SetAppPath(Prog());
    m_appInfo.SetLoginInfo(L"127.0.0.1", 6605, L"c", L"ops", nullptr, L"10.0.0.5");
    CMgrConfig::Collaborators with;
    // Plain pointers to the fixture's members, which outlive the local config.
    with.pAppInfo = &m_appInfo;
    with.pLogo = &m_logo;
    with.pSystemName = &m_name;
    config.Init(1, with);
    // The folder name joins the operator "ops" with the last login argument, not with the server
    // address in the first; the two differ here so that a mix-up would show.
    const std::wstring user = Wide(m_dir.File("config/orvex/ops_10.0.0.5"));
    EXPECT_EQ(config.GetUserAppDataPath(), user);
    EXPECT_EQ(m_logo.GetLogoFloderPath(), user + L"/logo/");
    EXPECT_TRUE(fs::is_directory(m_dir.File("config/orvex/ops_10.0.0.5/logo")));
    EXPECT_EQ(m_name.GetConfigPath(), user + L"/logo.ini");
    EXPECT_TRUE(fs::exists(m_dir.File("config/orvex/ops_10.0.0.5/logo.ini")));
    EXPECT_FALSE(fs::exists(m_dir.File("prog/logo"))); // nothing goes to the program folder
}

} // namespace

} // namespace logo_choice_test
