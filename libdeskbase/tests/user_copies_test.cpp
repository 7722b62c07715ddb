// Saving settings from a read-only program folder: every writer of a
// program-folder file (the settings store's UIStyle.ini and Map/map.ini, the
// language table, Versions.ini) writes the user's copy, and new instances,
// as after a restart, read the saved values from it.
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "testsupport/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace user_copies_test {

namespace {

namespace fs = std::filesystem;

using platform::Utf8ToWide;

// The using line makes CheckTarvenorIni callable from the tests, which need it to point a store at
// their own two folders.
class TestStore : public CConfigPelquinINI {
public:
    using CConfigPelquinINI::CheckTarvenorIni;
};

// Reads in binary so that line endings and non-ASCII bytes compare exactly. A file that can't be
// opened gives an empty string, which differs from every entry of kShipped.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates the parent folders first, because an ofstream doesn't create them and would write
// nothing. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The shipped files, relative to the program folder.
const std::map<std::string, std::string> kShipped = {
    {"UIStyle.ini", "[CONFIG]\r\nUI_COUNT=2\r\nUI_STYLE=2\r\n"},
    {"Map/map.ini", "[Geocoder]\r\nMapType=2\r\n[MAPBAR]\r\nUID=shipped\r\n"},
    {"Lang.ini", "[LANGUAGE]\r\nCOUNT=3\r\nCUR_LANG=1\r\n"
                 "[FILE_NAME]\r\nFILE0=chinese\r\nFILE1=english\r\nFILE2=french\r\n"
                 "[LANG1]\r\nNAME0=Chinese\r\nNAME1=English\r\nNAME2=French\r\n"},
    {"Versions.ini", "[VERSIONS]\r\nClient=8\r\n[VERSIONS_SUB]\r\nClient=1\r\n"},
    {"Language/english", "[STRING]\r\n1=shipped\r\n"},
    {"Language/french", "[STRING]\r\n1=livré\r\n"},
};

// An installed program folder made read-only, and an empty user folder.
class UserCopies : public ::testing::Test {
protected:
    // The files must be written before the folders lose their write permission. The user folder
    // lies beside the program folder, not inside it, so it stays writable.
    void SetUp() override
    {
        for (const auto& [name, bytes] : kShipped)
            WriteFile(m_program / name, bytes);
        SetReadOnly(true);
        fs::create_directories(m_user);
    }
    // Entries can't be removed from a folder without write permission, so it is given back before
    // m_dir is destroyed.
    void TearDown() override { SetReadOnly(false); }

    void SetReadOnly(bool on)
    {
        // Read and search permission remain, so files can still be listed and opened, but none can
        // be created, renamed or deleted. The modes of the files themselves are not changed, which
        // is why the tests also compare contents.
        const fs::perms folder = on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all;
        // The empty name stands for the program folder itself. Permissions are not applied
        // recursively, so a new subfolder in kShipped has to be added here too.
        for (const char* sub : {"", "Map", "Language"})
            fs::permissions(m_program / sub, folder);
    }

    // The program folder as shipped, whatever was saved.
    void ExpectProgramAsShipped() const
    {
        // The count catches files added to the program folder; the comparison below catches
        // changed and missing ones.
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(m_program))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, kShipped.size());
        for (const auto& [name, bytes] : kShipped)
            EXPECT_EQ(ReadFile(m_program / name), bytes) << name;
    }

    // Program() ends with a separator and User() does not, which is why expected paths below add a
    // slash only after User().
    std::wstring Program() const { return Utf8ToWide(m_program.string() + "/"); }
    std::wstring User() const { return Utf8ToWide(m_user.string()); }
    std::wstring Versions(const fs::path& folder) const { return Utf8ToWide((folder / "Versions.ini").string()); }

    // Must stay the first member: the two paths below are initialised from it, and members are
    // initialised in order of declaration.
    TempFolder m_dir{"user-copies"};
    fs::path m_program = fs::path(m_dir.Path()) / "prog";
    fs::path m_user = fs::path(m_dir.Path()) / "appdata" / "orvex";
};

// Three stores in turn play three program runs: the first saves, the second reads the saved values
// and resets one, the third reads the reset.
TEST_F(UserCopies, SettingsStoreSavesUIStyleAndMapIniIntoCopies)
{
    {
        TestStore store;
        // The user folder comes first, then the program folder. Both are set before Init, so that
        // it loads from these folders.
        store.CheckTarvenorIni(User().c_str(), Program().c_str());
        store.Init();
        EXPECT_EQ(store.ReadIniInt(INI_ID_UI_STYLE), 2);
        EXPECT_EQ(store.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), 2);
        EXPECT_EQ(store.WriteIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE, 9), 1);
        EXPECT_EQ(store.WriteIniStr(INI_ID_MAPINI_MAPBAR_UID, L"mine"), 1);
        EXPECT_EQ(store.UpdateIniInt(INI_ID_UI_STYLE, 3), 1);
        store.SaveINIToFile(nullptr);
        // Saving everything into the shipped UIStyle.ini means its copy.
        store.SaveINIToFile((Program() + L"UIStyle.ini").c_str());
    }
    ExpectProgramAsShipped();
    // The copies are whole: what was not changed came along from the program's file.
    EXPECT_EQ(platform::ProfileGetString("CONFIG", "UI_COUNT", "<none>", (m_user / "UIStyle.ini").string()), "2");

    // A new store has nothing in memory from the first one, so the values below can only come from
    // files.
    TestStore next;
    next.CheckTarvenorIni(User().c_str(), Program().c_str());
    next.Init();
    EXPECT_EQ(next.ReadIniInt(INI_ID_UI_STYLE), 3);
    EXPECT_EQ(next.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), 9);
    EXPECT_EQ(next.ReadIniStr(INI_ID_MAPINI_MAPBAR_UID), L"mine");
    // Back to the default: the key leaves the copy, the shipped value stays hidden.
    EXPECT_EQ(next.WriteIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1), 1);
    TestStore third;
    third.CheckTarvenorIni(User().c_str(), Program().c_str());
    third.Init();
    // The result is -1 and not the shipped 2: once a copy exists, a key it lacks is not looked up
    // in the program's file.
    EXPECT_EQ(third.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), -1);
    ExpectProgramAsShipped();
}

TEST_F(UserCopies, LanguageTableAndFilesComeFromTheUserFirst)
{
    {
        CLangMgr lang;
        lang.CheckLanguageIni(User(), Program());
        // Selects index 2, french. MoveLang below exchanges only entries 0 and 1, so french is
        // still the current language when the second manager starts.
        lang.SaveLang(2);
        std::wstring name = L"spanish";
        // The shipped table uses indices 0 to 2, so 3 is the next free one and the count read back
        // later is 4.
        lang.UpdateLangFile(3, name, CLangMgr::LANG_OP_ADD);
        std::wstring text = L"Spanish";
        lang.UpdateLangText(1, 3, text, CLangMgr::LANG_OP_WRITE);
        // Moves english to index 0, and its text section moves with it. The text written to
        // language 1 is therefore read back from language 0 below.
        EXPECT_EQ(lang.MoveLang(0, 1), 1);
        EXPECT_EQ(lang.GetUserCopyFile(L"Language/french"), User() + L"/Language/french");
    }
    ExpectProgramAsShipped();
    // An edited language file lies in the user's copy of the folder.
    WriteFile(m_user / "Language" / "french", "[STRING]\r\n1=modifié\r\n");

    CLangMgr next;
    next.CheckLanguageIni(User(), Program());
    EXPECT_EQ(next.GetLangCount(), 4);
    EXPECT_EQ(next.GetLangFileName(3), L"spanish");
    EXPECT_EQ(next.GetLangFileName(0), L"english");
    std::wstring text;
    next.UpdateLangText(0, 3, text, CLangMgr::LANG_OP_READ); // LANG1 moved to LANG0
    EXPECT_EQ(text, L"Spanish");
    std::wstring path;
    // The current language is french, and its edited file now exists in the user folder, so that
    // path wins over the program's.
    next.ReadLanguage(path);
    EXPECT_EQ(path, User() + L"/Language/french");
    next.ReadLocalLanguage(path, 0);
    EXPECT_EQ(path, Program() + L"Language/english") << "no copy: the program's file";
    // kShipped holds no Deskbase folder, so the path is expected even though no such file exists.
    next.ReadDllLanguage(path);
    EXPECT_EQ(path, Program() + L"Deskbase/french");
    ExpectProgramAsShipped();
}

TEST_F(UserCopies, EditionsAreSavedIntoTheUserCopy)
{
    const std::wstring program = Versions(m_program);
    const std::wstring user = Versions(m_user);
    {
        CVersionsMgr versions(program, user);
        EXPECT_EQ(versions.GetVersionValue(), 8);
        // Switches bit 5 on beside the shipped mask 8, which is bit 3, giving 8 | 32 = 40 on the
        // next load. The sub mask is left alone, and its shipped 1 must come along into the copy.
        versions.SetVersions(5, 1);
        EXPECT_EQ(versions.GetFilePath(), user);
    }
    ExpectProgramAsShipped();
    {
        CVersionsMgr next(program, user);
        EXPECT_EQ(next.GetVersionValue(), 8 | 32);
        EXPECT_EQ(next.GetSubVersionValue(), 1);
        // The general edition: the shipped masks must not come back.
        next.SetVersionValue(0);
        next.SetSubVersionValue(0);
        // Zero masks have to be stored in the copy here. Without a copy, the next instance would
        // read the shipped 8 and 1 again.
        next.SaveVersionToFile();
    }
    CVersionsMgr general(program, user);
    EXPECT_EQ(general.GetVersionValue(), 0);
    EXPECT_EQ(general.GetSubVersionValue(), 0);
    ExpectProgramAsShipped();
}

TEST_F(UserCopies, GeneralEditionWithNothingShippedDeletesTheCopy)
{
    // The folder none doesn't exist, so there are no shipped masks for a copy to override.
    const std::wstring program = Utf8ToWide((m_program / "none" / "Versions.ini").string());
    const std::wstring user = Versions(m_user);
    CVersionsMgr versions(program, user);
    versions.SetVersions(3, 1);
    // SetVersions alone already writes the copy, whereas the masks set further down reach the disk
    // through SaveVersionToFile.
    EXPECT_TRUE(fs::exists(m_user / "Versions.ini"));
    versions.SetVersionValue(0);
    versions.SaveVersionToFile();
    EXPECT_FALSE(fs::exists(m_user / "Versions.ini"));
    // With neither a shipped file nor a copy, the mask starts at 0.
    EXPECT_EQ(CVersionsMgr(program, user).GetVersionValue(), 0);
}

} // namespace

} // namespace user_copies_test
