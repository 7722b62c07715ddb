/*
 * Runs the language manager on real Lang.ini files in a temporary program folder and user folder.
 * A test writes one or both files, Check() hands the folders to the manager, and Main() then reads
 * the chosen language, on which the current name and the paths built from it depend. Edits go
 * through the manager and are read back from the user's file with Get(), past the manager, so the
 * tests see what was really stored.
 */
#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "testsupport/temp_folder.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace lang_mgr_select_test {

namespace {

using platform::Utf8ToWide;

// A program folder and a user folder in a temporary folder.
class LangMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the folders but no Lang.ini, so each test decides which of the two files exists
        // before Check().
        std::filesystem::create_directories(m_dir.File("prog"));
        std::filesystem::create_directories(m_dir.File("user"));
    }
    // Ends in a slash because the expected paths append "Language/..." directly, whereas User()
    // has none and the manager is expected to add it before "Lang.ini".
    std::wstring Prog() const { return Utf8ToWide(m_dir.File("prog/")); }
    std::wstring User() const { return Utf8ToWide(m_dir.File("user")); }
    std::string ProgIni() const { return m_dir.File("prog/Lang.ini"); }
    std::string UserIni() const { return m_dir.File("user/Lang.ini"); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // following Check() reads it.
    void WriteProgIni(const std::string& text) const { std::ofstream(ProgIni()) << text; }
    void Check() { m_mgr.CheckLanguageIni(User(), Prog()); }
    std::wstring Main()
    {
        std::wstring path;
        m_mgr.ReadLanguage(path);
        return path;
    }
    // The table as edited: the user's copy.
    std::string Get(const char* section, const char* key) const
    {
        return platform::ProfileGetString(section, key, "<none>", UserIni());
    }

    // Declared before the manager, so the folder object is destroyed after it.
    TempFolder m_dir{"lang-test"};
    CLangMgr m_mgr;
};

// Three languages; N<i,j> is the name of language j written in language i.
const char* const kThree =
    "[LANGUAGE]\nCOUNT=3\nCUR_LANG=1\n"
    "[FILE_NAME]\nFILE0=chinese\nFILE1=english\nFILE2=french\n"
    "[LANG0]\nNAME0=N00\nNAME1=N01\nNAME2=N02\n"
    "[LANG1]\nNAME0=N10\nNAME1=N11\nNAME2=N12\n"
    "[LANG2]\nNAME0=N20\nNAME1=N21\nNAME2=N22\n"
    "[WEBLANGUAGE]\nenglish=en-GB\nfrench=fr\n";

TEST_F(LangMgrTest, MissingProgramFileFallsBackToEnglish)
{
    Check();
    EXPECT_FALSE(std::filesystem::exists(UserIni())) << "no copy without a program file";
    EXPECT_EQ(Main(), Prog() + L"Language/english");
    EXPECT_EQ(m_mgr.GetCurrentLangFile(), L"english");
    EXPECT_EQ(m_mgr.GetLangCount(), 1);
    // The name falls back to english, yet the index stays at its default 0, and IsChinese()
    // answers 1 along with that index despite the english name.
    EXPECT_EQ(m_mgr.GetCurrentLangType(), 0);
    EXPECT_EQ(m_mgr.IsChinese(), 1);
    EXPECT_EQ(m_mgr.GetCurrentWebLang(), L"en");
    EXPECT_EQ(m_mgr.GetLangConfigFile(), User() + L"/Lang.ini");
}

TEST_F(LangMgrTest, ChoiceComesFromTheUserCopy)
{
    WriteProgIni(kThree);
    Check();
    ASSERT_TRUE(std::filesystem::exists(UserIni()));
    EXPECT_EQ(Main(), Prog() + L"Language/english");
    std::wstring dll;
    m_mgr.ReadDllLanguage(dll);
    EXPECT_EQ(dll, Prog() + L"Deskbase/english");
    // The web code is looked up by file name in WEBLANGUAGE: CUR_LANG=1 picks FILE1=english, and
    // english=en-GB replaces the plain "en" expected when there is no table.
    EXPECT_EQ(m_mgr.GetCurrentWebLang(), L"en-GB");
    EXPECT_EQ(m_mgr.GetTermSetupLangPath(L"808"), Prog() + L"TermSetup/808/english");
    EXPECT_EQ(m_mgr.GetAlarmLangLangPath(L"/x/Alarm"), L"/x/Alarm/english");

    // The copy is made once: later edits of the program file do not reach it;
    // the table is read from the copy.
    platform::ProfileWriteString("FILE_NAME", "FILE1", "german", ProgIni());
    Check();
    EXPECT_EQ(Main(), Prog() + L"Language/english");
    std::wstring local;
    m_mgr.ReadLocalLanguage(local, 1);
    EXPECT_EQ(local, Prog() + L"Language/english");
    EXPECT_EQ(m_mgr.GetCurrentLangFile(), L"english") << "preview does not change the current name";

    m_mgr.SaveLang(2);
    EXPECT_EQ(m_mgr.GetCurrentLangType(), 2);
    EXPECT_EQ(m_mgr.IsChinese(), 0);
    EXPECT_EQ(Main(), Prog() + L"Language/french");
    EXPECT_EQ(platform::ProfileGetString("LANGUAGE", "CUR_LANG", "", ProgIni()), "1")
        << "the choice goes to the user file";
}

TEST_F(LangMgrTest, NameFallBacks)
{
    struct Case {
        const char* userIni;
        const wchar_t* name;
        int type;
    };
    // The type is the stored index even when its name is unusable: CUR_LANG=5 has no FILE5, so the
    // name is english but the type stays 5. The third case follows that one on the same manager,
    // so its 0 must come from the default and not from the index read before. Names that would
    // lead out of the language folder, and an empty name, also end as english.
    const Case cases[] = {
        {"[LANGUAGE]\nCUR_LANG=2\n[FILE_NAME]\nFILE2=french\n", L"french", 2},
        {"[LANGUAGE]\nCUR_LANG=5\n[FILE_NAME]\nFILE2=french\n", L"english", 5}, // missing language
        {"[FILE_NAME]\nFILE0=chinese\n", L"chinese", 0},                        // default index
        {"[LANGUAGE]\nCUR_LANG=0\n[FILE_NAME]\nFILE0=../../etc/passwd\n", L"english", 0},
        {"[LANGUAGE]\nCUR_LANG=0\n[FILE_NAME]\nFILE0=..\n", L"english", 0},
        {"[LANGUAGE]\nCUR_LANG=0\n[FILE_NAME]\nFILE0=\n", L"english", 0},
    };
    WriteProgIni("[LANGUAGE]\nCOUNT=3\n");
    for (const auto& c : cases) {
        // Writing the user file before Check() matters: since it already exists, the program file
        // is not copied over it. Opening the stream truncates the previous case's text.
        std::ofstream(UserIni()) << c.userIni;
        Check();
        EXPECT_EQ(Main(), Prog() + L"Language/" + c.name) << c.userIni;
        EXPECT_EQ(m_mgr.GetCurrentLangType(), c.type) << c.userIni;
    }
}

TEST_F(LangMgrTest, OnlyEnglishOverridesTheChoice)
{
    // The switch stands in the program file alone; the user file written below has no CONFIG
    // section, so the override must be taken from the program folder. It changes the names, for
    // the preview of index 2 too, but the stored type remains 2.
    WriteProgIni("[CONFIG]\nOnlyEnglish=1\n[FILE_NAME]\nFILE2=french\n");
    std::ofstream(UserIni()) << "[LANGUAGE]\nCUR_LANG=2\n[FILE_NAME]\nFILE2=french\n";
    Check();
    EXPECT_EQ(Main(), Prog() + L"Language/english");
    EXPECT_EQ(m_mgr.GetCurrentLangType(), 2);
    std::wstring local;
    m_mgr.ReadLocalLanguage(local, 2);
    EXPECT_EQ(local, Prog() + L"Language/english");
}

TEST_F(LangMgrTest, FullFilePathInAFolder)
{
    WriteProgIni(kThree);
    Check();
    Main(); // current name "english"
    const std::string folder = m_dir.File("plug");
    std::filesystem::create_directories(folder);
    const std::wstring wfolder = Utf8ToWide(folder);
    // The folder is still empty here, so english is returned without such a file having to exist.
    EXPECT_EQ(m_mgr.GetFullFilePath(wfolder), wfolder + L"/english") << "inserts the separator";
    EXPECT_EQ(m_mgr.GetFullFilePath(wfolder + L"/"), wfolder + L"/english");

    m_mgr.SaveLang(2);
    Main(); // "french", which the folder does not have
    EXPECT_EQ(m_mgr.GetFullFilePath(wfolder + L"/"), wfolder + L"/english");
    // No Check() or Main() comes between this write and the next call, so the file's existence
    // must be tested at each call.
    std::ofstream(folder + "/french") << "[STRING]\n";
    EXPECT_EQ(m_mgr.GetFullFilePath(wfolder + L"/"), wfolder + L"/french");
}

TEST_F(LangMgrTest, NamesForTheChoiceAreInTheCurrentLanguage)
{
    WriteProgIni(kThree);
    Check();
    std::vector<std::wstring> names;
    // Starts at -1, which is no valid index, so the 1 below must have been set by the call. The
    // names come from row LANG1, as CUR_LANG is 1.
    int sel = -1;
    m_mgr.GetLangNames(names, sel);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"N10", L"N11", L"N12"}));
}

TEST_F(LangMgrTest, DeletingALanguageShiftsTheTable)
{
    WriteProgIni(kThree);
    Check();
    std::wstring unused;
    // Removes both row 1 and column 1 of the name table. The old LANG2 row N20, N21, N22 moves up
    // to LANG1 and loses its middle name, leaving N20, N22.
    m_mgr.UpdateLangFile(1, unused, CLangMgr::LANG_OP_DELETE);
    EXPECT_EQ(m_mgr.GetLangCount(), 2);
    EXPECT_EQ(m_mgr.GetLangFileName(0), L"chinese");
    EXPECT_EQ(m_mgr.GetLangFileName(1), L"french");
    EXPECT_EQ(Get("FILE_NAME", "FILE2"), "<none>");
    const std::vector<std::string> lang0 = {"N00", "N02", "<none>"};
    const std::vector<std::string> lang1 = {"N20", "N22", "<none>"};
    for (int k = 0; k < 3; ++k) {
        const std::string key = "NAME" + std::to_string(k);
        EXPECT_EQ(Get("LANG0", key.c_str()), lang0[k]) << key;
        EXPECT_EQ(Get("LANG1", key.c_str()), lang1[k]) << key;
    }
    // The vacated last row must go as a whole section, not just lose its keys.
    const auto sections = platform::ProfileSectionNames(UserIni());
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "LANG2"), 0);

    // An index outside the table deletes nothing.
    m_mgr.UpdateLangFile(2, unused, CLangMgr::LANG_OP_DELETE);
    // The index 2 tried just before equals the new count, the first one past the end; -1 tests the
    // other side.
    m_mgr.UpdateLangFile(-1, unused, CLangMgr::LANG_OP_DELETE);
    EXPECT_EQ(m_mgr.GetLangCount(), 2);
    EXPECT_EQ(m_mgr.GetLangFileName(1), L"french");
}

TEST_F(LangMgrTest, AddingAndEditingEntries)
{
    WriteProgIni(kThree);
    Check();
    std::wstring text = L"spanish";
    m_mgr.UpdateLangFile(5, text, CLangMgr::LANG_OP_ADD); // two above COUNT
    EXPECT_EQ(m_mgr.GetLangCount(), 3);
    EXPECT_EQ(Get("FILE_NAME", "FILE5"), "<none>");
    m_mgr.UpdateLangFile(3, text, CLangMgr::LANG_OP_ADD); // equal to COUNT: appended
    EXPECT_EQ(m_mgr.GetLangCount(), 4);
    EXPECT_EQ(m_mgr.GetLangFileName(3), L"spanish");
    text = L"deutsch";
    m_mgr.UpdateLangFile(2, text, CLangMgr::LANG_OP_ADD); // below COUNT: replaced
    EXPECT_EQ(m_mgr.GetLangCount(), 4);
    EXPECT_EQ(m_mgr.GetLangFileName(2), L"deutsch");

    std::wstring name = L"Espagnol";
    // The first index picks the section and the second the key, so 2, 3 addresses NAME3 in LANG2.
    m_mgr.UpdateLangText(2, 3, name, CLangMgr::LANG_OP_WRITE);
    std::wstring read;
    m_mgr.UpdateLangText(2, 3, read, CLangMgr::LANG_OP_READ);
    EXPECT_EQ(read, L"Espagnol");
    std::wstring empty;
    m_mgr.UpdateLangText(2, 3, empty, CLangMgr::LANG_OP_WRITE); // empty deletes
    EXPECT_EQ(Get("LANG2", "NAME3"), "<none>");
    m_mgr.UpdateLangText(2, 2, empty, CLangMgr::LANG_OP_DELETE);
    EXPECT_EQ(Get("LANG2", "NAME2"), "<none>");
    // The text passed is still "Espagnol", so finding N21 afterwards shows that nothing was
    // written.
    m_mgr.UpdateLangText(2, 1, name, 9); // unknown operation
    EXPECT_EQ(Get("LANG2", "NAME1"), "N21");
}

TEST_F(LangMgrTest, MovingSwapsFilesAndNames)
{
    WriteProgIni(kThree);
    Check();
    // Index 3 equals COUNT and is outside the table; either argument being out of range gives 0
    // and leaves the files in place.
    EXPECT_EQ(m_mgr.MoveLang(0, 3), 0);
    EXPECT_EQ(m_mgr.MoveLang(3, 0), 0);
    EXPECT_EQ(Get("FILE_NAME", "FILE0"), "chinese");

    // For LANG0 the swap takes the old row N20, N21, N22 and exchanges its outer names, giving
    // N22, N21, N20. LANG1 keeps its row and has just those two names exchanged. Without both
    // steps a name would no longer match the language at its index.
    EXPECT_EQ(m_mgr.MoveLang(0, 2), 1);
    EXPECT_EQ(m_mgr.GetLangFileName(0), L"french");
    EXPECT_EQ(m_mgr.GetLangFileName(2), L"chinese");
    // Language i's row is now the old row of the swapped language, with the
    // names of languages 0 and 2 swapped in it.
    EXPECT_EQ(Get("LANG0", "NAME0"), "N22");
    EXPECT_EQ(Get("LANG0", "NAME2"), "N20");
    EXPECT_EQ(Get("LANG1", "NAME0"), "N12");
    EXPECT_EQ(Get("LANG1", "NAME1"), "N11");
    EXPECT_EQ(Get("LANG2", "NAME0"), "N02");
    EXPECT_EQ(Get("LANG2", "NAME1"), "N01");
}

} // namespace

} // namespace lang_mgr_select_test
