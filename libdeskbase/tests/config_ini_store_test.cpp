// The numbered settings store on real files in a temporary folder: reads,
// cache, ranges, writes, updates, indexed items, saving, file placement and
// the download-folder fall-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"

namespace config_ini_store_test {

namespace fs = std::filesystem;

namespace {

// Opens the placement operations to the tests.
class TestStore : public CConfigPelquinINI {
public:
    using CConfigPelquinINI::CheckTarvenorIni;
    using CConfigPelquinINI::CheckTarvenorUserIni;
    using CConfigPelquinINI::GetSavePath;
    using CConfigPelquinINI::SetTreeAttentionCfg;
};

// Reads the file's raw bytes. Binary mode keeps CR LF pairs as they are, so two results can be
// compared byte for byte; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Makes the parent folders and replaces any earlier content. The temporary stream closes at the
// end of the statement, so the bytes are in the file before the next call to a store.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The store takes and returns wide strings while std::filesystem works with narrow ones here, so
// paths cross over as UTF-8.
std::wstring W(const fs::path& path) { return platform::Utf8ToWide(path.string()); }

// A program folder and an application-data folder under a private temporary
// folder, with HOME pointing there too (the download fall-back lives in HOME).
class ConfigIniStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array rather than a pointer to a literal, because mkdtemp replaces the X
        // characters in place.
        char pattern[] = "/tmp/config_ini_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        program = root / "prog";
        user = root / "appdata" / "orvex";
        fs::create_directories(program);
        fs::create_directories(user);
        // The text is copied into a string before setenv runs, since changing the variable may
        // invalidate the pointer that getenv returned.
        if (const char* home = std::getenv("HOME"))
            oldHome = home, hadHome = true;
        setenv("HOME", (root / "home").c_str(), 1);
    }

    void TearDown() override
    {
        // HOME belongs to the whole process, so later tests would see the temporary folder if it
        // were left set. The flag tells a HOME that was not set from one that was set but empty.
        if (hadHome)
            setenv("HOME", oldHome.c_str(), 1);
        else
            unsetenv("HOME");
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // tear-down.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Places the files and registers every item, as at start-up.
    void Start()
    {
        // The paths come first and Init after them. The user folder is passed without a closing
        // slash, the program folder with one. A test that needs files at start-up writes them
        // before it calls Start.
        store.CheckTarvenorIni(W(user).c_str(), (W(program) + L"/").c_str());
        store.Init();
    }

    fs::path Config() const { return user / "config.ini"; }

    // Asks the profile layer directly, so a value cached in the store cannot hide what the file
    // really holds. The "<missing>" default separates a deleted key from one stored with an empty
    // value, which gives "".
    std::string Value(const fs::path& file, const char* section, const char* key)
    {
        return platform::ProfileGetString(section, key, "<missing>", file.string());
    }

    fs::path root, program, user;
    std::string oldHome;
    // True just when HOME had a value before SetUp; oldHome has a meaning only then.
    bool hadHome = false;
    // googletest builds a new fixture object for each test, so every test begins with a store that
    // has registered and cached nothing.
    TestStore store;
};

// ---- registration and the table through the store ----

TEST_F(ConfigIniStore, EveryItemLandsInItsFileSectionAndKey)
{
    // Walks the whole setting table and works out from each row where its value has to land, then
    // compares the file with what the store did. The per-user paths and folders are set up first,
    // so that rows of those files can be written too.
    Start();
    store.CheckTarvenorUserIni(W(user / "ops_10.0.0.5").c_str());
    fs::create_directories(user / "ops_10.0.0.5" / "TreeInfo");
    store.SetTreeAttentionCfg(W(user / "ops_10.0.0.5" / "TreeInfo") + L"/");
    fs::create_directories(program / "Map");

    // Where each file is read from. Only config.ini and the two per-user files lie under the user
    // folder; the others lie in the program folder.
    const std::map<EIniFile, fs::path> files = {
        {INI_FILE_APP, program / "app.ini"},
        {INI_FILE_CONFIG, Config()},
        {INI_FILE_VER, program / "ver.ini"},
        {INI_FILE_UISTYLE, program / "UIStyle.ini"},
        {INI_FILE_MAPTYPE, program / "MapType.ini"},
        {INI_FILE_MAPMARKER, program / "MapMarker.ini"},
        {INI_FILE_TREEINFO, user / "ops_10.0.0.5" / "TreeInfo" / "TreeInfo.ini"},
        {INI_FILE_PLATFORM, program / "Platform.ini"},
        {INI_FILE_ALARMDEALTEXT, user / "ops_10.0.0.5" / "AlarmDealText.ini"},
        {INI_FILE_MAP, program / "Map" / "map.ini"},
    };
    // What is written of a program-folder file goes to the user's copy.
    const auto writtenTo = [&](EIniFile file) {
        // For map.ini the path relative to the program folder is "Map/map.ini", which moves to the
        // same place under the user folder. For config.ini it starts with "..", so the file lies
        // outside the program folder and keeps its own path.
        const fs::path path = files.at(file);
        const fs::path relative = path.lexically_relative(program);
        return relative.empty() || *relative.begin() == ".." ? path : user / relative;
    };
    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE("id " + std::to_string(row.nId));
        const fs::path file = writtenTo(row.eFile);
        // Comparing with the full mask demands all of its bits; a plain non-zero test would also
        // accept an item that shares just one of them. Such an item reads as the path of its file,
        // gives 0 as an integer and refuses both writes and updates.
        if ((row.nFlags & INI_FLAGS_PATH_ITEM) == INI_FLAGS_PATH_ITEM && !row.bIndexed) {
            EXPECT_EQ(store.ReadIniStr(row.nId), W(files.at(row.eFile)));
            EXPECT_EQ(store.WriteIniStr(row.nId, L"x"), 0);
            EXPECT_EQ(store.UpdateIniStr(row.nId, L"x"), 0);
            EXPECT_EQ(store.ReadIniInt(row.nId), 0);
            continue;
        }
        // The value carries the id, for example "v21", so a value that lands under another row's
        // key is noticed. It also never equals an integer default, which a plain write would
        // answer by deleting the key.
        const std::string value = "v" + std::to_string(row.nId);
        const std::wstring wide = platform::Utf8ToWide(value);
        std::string section = platform::WideToUtf8(row.szSection);
        std::string key = platform::WideToUtf8(row.szKey);
        // An indexed row holds "%d" in its section or its key. The language number, where the row
        // asks for one, goes into the key first; then index 3 goes into the place the flag names,
        // as in [MAP_3] for a map type.
        if (row.bIndexed) {
            if (row.bLanguageKey)
                key.replace(key.find("%d"), 2,
                            std::to_string(CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType()));
            std::string& pattern = (row.nFlags & INI_FLAG_SECTION_INDEX) ? section : key;
            pattern.replace(pattern.find("%d"), 2, "3");
            // No file holds the entry yet, so the first read must give the default text. After the
            // write, both the file and the store must show the new value.
            EXPECT_EQ(store.ReadIniStrEx(row.nId, 3), row.szDefault);
            EXPECT_EQ(store.WriteIniStrEx(row.nId, 3, wide), 1);
            EXPECT_EQ(Value(file, section.c_str(), key.c_str()), value);
            EXPECT_EQ(store.ReadIniStrEx(row.nId, 3), wide);
            continue;
        }
        // These two are left out because reading them gives a fall-back folder when nothing is
        // configured, not the text in the table.
        if (row.nId != INI_ID_DOWNPATH && row.nId != INI_ID_IMGPATH) {
            EXPECT_EQ(store.ReadIniStr(row.nId), row.szDefault);
        }
        // A refused write returns 0 and must leave no key behind in the user's copy either.
        if (row.nFlags & INI_FLAG_READONLY) {
            EXPECT_EQ(store.WriteIniStr(row.nId, wide), 0);
            EXPECT_EQ(Value(file, section.c_str(), key.c_str()), "<missing>");
            continue;
        }
        EXPECT_EQ(store.WriteIniStr(row.nId, wide), 1);
        EXPECT_EQ(Value(file, section.c_str(), key.c_str()), value);
        EXPECT_EQ(store.ReadIniStr(row.nId), wide);
    }
    // Nothing was written into the program folder.
    EXPECT_TRUE(fs::is_empty(program / "Map"));
    // Folders are allowed because the test made Map itself; a plain file here would mean that the
    // store wrote beside the shipped files.
    for (const auto& entry : fs::directory_iterator(program))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
}

TEST_F(ConfigIniStore, ProgramFolderFilesAreReadOnlyDefaults)
{
    // Kept in variables with their CR LF line ends, so that the end of the test can prove the
    // shipped files unchanged to the byte.
    const std::string shippedApp = "[Alarm]\r\nShield=5,7,\r\n[NO_ALARM]\r\nNO_GPS=1\r\n";
    const std::string shippedMap = "[Geocoder]\r\nMapType=2\r\n";
    WriteFile(program / "app.ini", shippedApp);
    WriteFile(program / "Map" / "map.ini", shippedMap);
    WriteFile(program / "MapType.ini", "[MAP_1]\r\nVALUE=4\r\n");
    Start();
    // The shipped values read until the user has his own.
    EXPECT_EQ(store.ReadIniStr(INI_ID_ALARM_SHIELD), L"5,7,");
    EXPECT_EQ(store.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), 2);
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_MAP_TYPE_VALUE, 1), L"4");

    // Saved: into the user's copies (Map/ made for map.ini), read back from there.
    EXPECT_EQ(store.WriteIniStr(INI_ID_ALARM_SHIELD, L"3,14,"), 1);
    EXPECT_EQ(store.WriteIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE, 5), 1);
    EXPECT_EQ(store.WriteIniStrEx(INI_ID_MAP_TYPE_VALUE, 1, L"6"), 1);
    EXPECT_EQ(Value(user / "app.ini", "Alarm", "Shield"), "3,14,");
    EXPECT_EQ(Value(user / "Map" / "map.ini", "Geocoder", "MapType"), "5");
    EXPECT_EQ(Value(user / "MapType.ini", "MAP_1", "VALUE"), "6");
    // Back to the default (which is not kept in a file) or empty: the
    // shipped value must not show through again.
    EXPECT_EQ(store.WriteIniInt(INI_ID_NO_ALARM_NO_GPS, 0), 1);
    // -1 is the integer default, and a write of it normally just removes the key. Here that would
    // let the shipped MapType=2 show through, yet the second store below must read -1.
    EXPECT_EQ(store.WriteIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1), 1);
    EXPECT_EQ(store.WriteIniStrEx(INI_ID_MAP_TYPE_VALUE, 1, L""), 1);
    // A default with nothing shipped under the key is simply not kept.
    EXPECT_EQ(store.WriteIniInt(INI_ID_MAPMARKER_B_MARKER, 0), 1);
    // The 0 is stored first and the default 1 then takes it out again. No MapMarker.ini is
    // shipped, so there is nothing to hide and the key ends up missing.
    EXPECT_EQ(store.WriteIniInt(INI_ID_MAPMARKER_B_MARKER, 1), 1);
    EXPECT_EQ(Value(user / "MapMarker.ini", "MARKER", "bMarker"), "<missing>");
    // An update by itself changes memory only; the save with a null path then puts it into the
    // item's own file, here the user's copy of UIStyle.ini.
    store.UpdateIniInt(INI_ID_UI_STYLE, 3);
    store.SaveINIToFile(nullptr);
    EXPECT_EQ(Value(user / "UIStyle.ini", "CONFIG", "UI_STYLE"), "3");

    // A second store on the same folders has an empty cache, so its answers prove what the files
    // hold rather than what the first store remembers.
    TestStore next;
    next.CheckTarvenorIni(W(user).c_str(), (W(program) + L"/").c_str());
    next.Init();
    EXPECT_EQ(next.ReadIniStr(INI_ID_ALARM_SHIELD), L"3,14,");
    EXPECT_EQ(next.ReadIniInt(INI_ID_NO_ALARM_NO_GPS), 0);
    EXPECT_EQ(next.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), -1);
    EXPECT_EQ(next.ReadIniStrEx(INI_ID_MAP_TYPE_VALUE, 1), L"");
    EXPECT_EQ(next.ReadIniInt(INI_ID_UI_STYLE), 3);
    // The program folder as shipped.
    EXPECT_EQ(ReadFile(program / "app.ini"), shippedApp);
    EXPECT_EQ(ReadFile(program / "Map" / "map.ini"), shippedMap);
    EXPECT_EQ(ReadFile(program / "MapType.ini"), "[MAP_1]\r\nVALUE=4\r\n");
    // These two were never shipped. Saving their items must not create them in the program folder.
    EXPECT_FALSE(fs::exists(program / "UIStyle.ini"));
    EXPECT_FALSE(fs::exists(program / "MapMarker.ini"));
}

// The ids have no row in the table; among them are a negative one and one far too large. Each
// operation has to answer with 0 or an empty text instead of reaching for an item.
TEST_F(ConfigIniStore, AbsentIdsAnswerEmptyAndWriteNothing)
{
    Start();
    // Removed after start-up, so that its absence at the end shows that none of the refused writes
    // created it.
    fs::remove(Config());
    for (int id : {18, 19, 54, 55, -1, 218, 100000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(store.ReadIniInt(id), 0);
        EXPECT_EQ(store.ReadIniStr(id), L"");
        EXPECT_EQ(store.WriteIniInt(id, 5), 0);
        EXPECT_EQ(store.WriteIniStr(id, L"5"), 0);
        EXPECT_EQ(store.UpdateIniInt(id, 5), 0);
        EXPECT_EQ(store.ReadIniStrEx(id, 1), L"");
        EXPECT_EQ(store.WriteIniStrEx(id, 1, L"5"), 0);
    }
    EXPECT_FALSE(fs::exists(Config()));
}

TEST_F(ConfigIniStore, NothingAnswersBeforeInit)
{
    // Knowing the paths is not enough: until Init registers the items, even POLLING with its
    // default of 30 reads as 0. Start then gives the paths a second time, which does no harm.
    store.CheckTarvenorIni(W(user).c_str(), (W(program) + L"/").c_str());
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 0);
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_CONFIG), L"");
    Start();
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 30);
}

// ---- reads: file content against ReadIniInt / ReadIniStr ----

// ASCII text as UTF-16LE with a byte-order mark.
std::string Utf16Le(const std::string& ascii)
{
    // The two bytes FF FE mark little-endian order. Each character is then followed by a zero
    // byte, so "P" becomes 50 00; the brace form builds a string of two characters and so keeps
    // that zero.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// One config.ini and the two answers expected from the same item. The integer and the text are
// listed apart because range checks and number parsing affect only the integer.
struct ReadCase {
    const char* what;
    int id;
    // An empty string here means that no config.ini is written at all, not that an empty one is.
    std::string file; // config.ini content
    int wantInt;
    const wchar_t* wantText;
};

TEST_F(ConfigIniStore, ReadsFollowTheProfileAndTheItemRules)
{
    // POLLING shows most of the rules: its range is 10 to 300 and its default 30. A stored 301
    // therefore reads as the integer 30 while the text stays "301", and a missing key gives 30 and
    // "30".
    const ReadCase cases[] = {
        {"missing key gives the default text", 21, "", 30, L"30"},
        {"in range", 21, "[CONFIG]\nPOLLING=50\n", 50, L"50"},
        {"below range: integer default, text kept", 21, "[CONFIG]\nPOLLING=5\n", 30, L"5"},
        {"range bounds inclusive (low)", 21, "[CONFIG]\nPOLLING=10\n", 10, L"10"},
        {"range bounds inclusive (high)", 21, "[CONFIG]\nPOLLING=300\n", 300, L"300"},
        {"above range", 21, "[CONFIG]\nPOLLING=301\n", 30, L"301"},
        {"range bottom equals its default", 139, "[CONFIG]\nEventWndSize=60\n", 25, L"60"},
        {"empty value stays empty (then out of range)", 21, "[CONFIG]\nPOLLING=\n", 30, L""},
        {"empty value stays empty, not the default", 13, "[CONFIG]\nDirPort=\n", 0, L""},
        {"numeric prefix", 13, "[CONFIG]\nDirPort=42abc\n", 42, L"42abc"},
        {"sign", 13, "[CONFIG]\nDirPort=-7\n", -7, L"-7"},
        {"no digits", 13, "[CONFIG]\nDirPort=abc\n", 0, L"abc"},
        {"hex is not read as hex", 13, "[CONFIG]\nDirPort=0x10\n", 0, L"0x10"},
        {"beyond 32 bits stops at the limit", 13, "[CONFIG]\nDirPort=99999999999\n", 2147483647, L"99999999999"},
        {"names compare case-insensitively", 21, "[config]\npolling=55\n", 55, L"55"},
        {"first occurrence wins", 21, "[CONFIG]\nPOLLING=50\nPOLLING=60\n", 50, L"50"},
        {"comment lines are not keys", 21, "[CONFIG]\n;POLLING=50\n", 30, L"30"},
        {"blanks and one pair of quotes removed", 21, "[CONFIG]\nPOLLING = \"70\" \n", 70, L"70"},
        {"text item: integer read gives 0", 11, "[CONFIG]\nOVX_LONGINNAME=7\n", 0, L"7"},
        {"text item default", 11, "", 0, L"1"},
        {"default text differs from integer default", 171, "", 9015, L"9015"},
        {"MAPTYPE belongs to id 9", 9, "[MAP]\nMAPTYPE=2\nGPSFIX=0\n", 2, L"2"},
        {"GPSFIX belongs to id 10", 10, "[MAP]\nMAPTYPE=2\nGPSFIX=0\n", 0, L"0"},
        {"preset: the file is never read", 107, "[CONFIG]\nDevListDelayTime=5000\n", 10000, L"10000"},
        {"UTF-16 file", 21, Utf16Le("[CONFIG]\nPOLLING=40\n"), 40, L"40"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Values are cached after their first read, so each case needs a store of its own and a
        // config.ini free of the previous case's content.
        TestStore fresh;
        fs::remove(Config());
        if (!c.file.empty())
            WriteFile(Config(), c.file);
        fresh.CheckTarvenorIni(W(user).c_str(), (W(program) + L"/").c_str());
        fresh.Init();
        // The integer is read first on purpose: falling back to the default number must not
        // replace the stored text that the next line expects.
        EXPECT_EQ(fresh.ReadIniInt(c.id), c.wantInt);
        EXPECT_EQ(fresh.ReadIniStr(c.id), c.wantText);
    }
}

TEST_F(ConfigIniStore, MissingProgramFilesGiveDefaults)
{
    // The program folder is empty here, so all four answers come from the table, and the missing
    // files cause no failure.
    Start();
    EXPECT_EQ(store.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), -1);
    EXPECT_EQ(store.ReadIniInt(INI_ID_UI_STYLE), 1);
    EXPECT_EQ(store.ReadIniStr(INI_ID_VER_ORVEX), L"");
    EXPECT_EQ(store.ReadIniInt(INI_ID_MAPMARKER_B_MARKER), 1);
}

TEST_F(ConfigIniStore, CachedItemsTouchTheFileOnce)
{
    // POLLING is first read as an integer and DirPort as text, then each is asked for the other
    // way round. Both forms must come from the one value loaded before the file was rewritten
    // behind the store's back.
    WriteFile(Config(), "[CONFIG]\nPOLLING=50\nDirPort=1\n");
    Start();
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 50);
    EXPECT_EQ(store.ReadIniStr(INI_ID_DIR_PORT), L"1");
    WriteFile(Config(), "[CONFIG]\nPOLLING=60\nDirPort=2\n");
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 50);
    EXPECT_EQ(store.ReadIniStr(INI_ID_POLLING), L"50");
    EXPECT_EQ(store.ReadIniInt(INI_ID_DIR_PORT), 1);
}

TEST_F(ConfigIniStore, LongValuesAreCutToTheLastBuffer)
{
    // The limit depends on the item. ADDR keeps 255 of 300 characters, LocalPrivilege keeps all
    // 300, and Shield keeps 51199 of 60000. The two cut lengths are one less than 256 and 51200,
    // which leaves room for a closing zero.
    const std::string v300(300, 'a');
    const std::string v60000(60000, 'b');
    WriteFile(Config(), "[MAP]\nADDR=" + v300 + "\n[SHIELD]\nLocalPrivilege=" + v300 + "\n");
    WriteFile(program / "app.ini", "[Alarm]\nShield=" + v60000 + "\n");
    Start();
    EXPECT_EQ(store.ReadIniStr(INI_ID_MAP_ADDR), std::wstring(255, L'a'));
    EXPECT_EQ(store.ReadIniStr(INI_ID_SHIELD_LOCAL_PRIVILEGE), std::wstring(300, L'a'));
    EXPECT_EQ(store.ReadIniStr(INI_ID_ALARM_SHIELD), std::wstring(51199, L'b'));
}

TEST_F(ConfigIniStore, IntegerReadTakesAtMost258Characters)
{
    // 258 blanks-free characters: a 257-digit zero run then a digit beyond the cut.
    WriteFile(Config(), "[CONFIG]\nDirPort=" + std::string(258, '0') + "7\n");
    Start();
    // The stored value has 259 characters, 258 zeros and a 7. Read whole it would give 7; cut
    // after 258 characters it gives 0.
    EXPECT_EQ(store.ReadIniInt(INI_ID_DIR_PORT), 0);
    // The text is 258 characters long as well, not 259, because the value loaded by the integer
    // read is the one that stays cached. Swapping the two reads would test something else.
    EXPECT_EQ(store.ReadIniStr(INI_ID_DIR_PORT).size(), 258u);
}

// ---- writes ----

TEST_F(ConfigIniStore, WriteOfTheIntegerDefaultDeletesTheKey)
{
    // A value equal to the integer default is not stored, so writing 30 removes POLLING=50. The
    // comment line and the unknown key Other must survive the rewriting of the file.
    WriteFile(Config(), "; kept comment\n[CONFIG]\nPOLLING=50\nOther=x\n");
    Start();
    EXPECT_EQ(store.WriteIniInt(INI_ID_POLLING, 30), 1);
    EXPECT_EQ(Value(Config(), "CONFIG", "POLLING"), "<missing>");
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 30);
    const std::string text = ReadFile(Config());
    EXPECT_NE(text.find("; kept comment"), std::string::npos);
    EXPECT_NE(text.find("Other=x"), std::string::npos);
}

// One write to a key that already holds "old", with the content expected in the file afterwards;
// "<missing>" stands for a deleted key.
struct WriteCase {
    const char* what;
    int id;
    const wchar_t* text;
    const char* section;
    const char* key;
    const char* wantInFile;
};

TEST_F(ConfigIniStore, WriteRules)
{
    // A write deletes the key when the text is exactly the decimal form of the integer default.
    // "030" is not "30", so it is stored. LONGITUDE has the integer default 0 but a longer default
    // text: "0" deletes the key, while the default text itself is written.
    const WriteCase cases[] = {
        {"differs from \"0\": written", 171, L"9015", "VARNOKOCX", "Port", "9015"},
        {"empty on a default of 0 is written empty", 7, L"", "CONFIG", "PREVIDEOCOVER", ""},
        {"\"0\" on a default of 0 deletes", 7, L"0", "CONFIG", "PREVIDEOCOVER", "<missing>"},
        {"compared exactly", 21, L"030", "CONFIG", "POLLING", "030"},
        {"compared with the integer, not the default text", 39, L"0", "MAP", "LONGITUDE", "<missing>"},
        {"the default text itself is written", 39, L"113.93428055555556", "MAP", "LONGITUDE",
         "113.93428055555556"},
        {"a preset item is written", 107, L"3000", "CONFIG", "DevListDelayTime", "3000"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an existing key lets a deletion be told from a write that did nothing,
        // which would leave "old" in place.
        WriteFile(Config(), std::string("[") + c.section + "]\n" + c.key + "=old\n");
        TestStore fresh;
        fresh.CheckTarvenorIni(W(user).c_str(), (W(program) + L"/").c_str());
        fresh.Init();
        EXPECT_EQ(fresh.WriteIniStr(c.id, c.text), 1);
        EXPECT_EQ(Value(Config(), c.section, c.key), c.wantInFile);
        // The same store answers with the text just written, even where the key was deleted:
        // LONGITUDE gives "0" here, not its default text.
        EXPECT_EQ(fresh.ReadIniStr(c.id), c.text);
    }
}

TEST_F(ConfigIniStore, PresetItemAnswersItsWrite)
{
    // The stored 5000 is ignored because this item starts with a value already in memory. A write
    // still replaces both that value and the key in the file.
    WriteFile(Config(), "[CONFIG]\nDevListDelayTime=5000\n");
    Start();
    EXPECT_EQ(store.ReadIniInt(INI_ID_DEV_LIST_DELAY_TIME), 10000);
    EXPECT_EQ(store.WriteIniInt(INI_ID_DEV_LIST_DELAY_TIME, 3000), 1);
    EXPECT_EQ(store.ReadIniInt(INI_ID_DEV_LIST_DELAY_TIME), 3000);
    EXPECT_EQ(Value(Config(), "CONFIG", "DevListDelayTime"), "3000");
}

TEST_F(ConfigIniStore, FailedOrRefusedWritesKeepTheOldValue)
{
    WriteFile(Config(), "[CONFIG]\nPOLLING=50\n");
    Start();
    // Loads 50 into the cache first, so that the checks below can show it unharmed by each failed
    // write.
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 50);
    // A value that would not read back is refused.
    EXPECT_EQ(store.WriteIniStr(INI_ID_POLLING, L"60\n[X]"), 0);
    EXPECT_EQ(store.ReadIniStr(INI_ID_POLLING), L"50");
    // Read-only items.
    EXPECT_EQ(store.WriteIniStr(INI_ID_ALARM_SHIELD_FIX, L"1"), 0);
    EXPECT_EQ(store.UpdateIniStr(INI_ID_ALARM_SHIELD_FIX, L"1"), 0);
    EXPECT_EQ(store.WriteIniStr(INI_ID_PATH_CONFIG, L"/tmp/x"), 0);
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_CONFIG), W(Config()));
    // The folder of the file is gone: the write fails and creates nothing.
    fs::remove_all(user);
    EXPECT_EQ(store.WriteIniInt(INI_ID_POLLING, 70), 0);
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 50);
    EXPECT_FALSE(fs::exists(user));
}

// ---- updates ----

TEST_F(ConfigIniStore, UpdateBeforeTheFirstReadLosesToAStoredKey)
{
    WriteFile(Config(), "[CLIENT_LAYOUT]\nShowRealRun=1\n");
    Start();
    // The update reports 1 although it will not last: the item has not been loaded yet, and the
    // first read takes the key stored in the file.
    EXPECT_EQ(store.UpdateIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 0), 1);
    EXPECT_EQ(store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), 1);
}

TEST_F(ConfigIniStore, UpdateBeforeTheFirstReadIsTheDefaultOfAMissingKey)
{
    Start();
    // With no key in the file, the updated 0 takes the place of the default at the first read.
    // That read also settles the value, so the key written afterwards goes unseen.
    EXPECT_EQ(store.UpdateIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 0), 1);
    EXPECT_EQ(store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), 0);
    WriteFile(Config(), "[CLIENT_LAYOUT]\nShowRealRun=1\n");
    EXPECT_EQ(store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), 0);
}

TEST_F(ConfigIniStore, UpdateAfterTheFirstReadHoldsForTheRunOnly)
{
    WriteFile(Config(), "[CLIENT_LAYOUT]\nShowRealRun=1\n");
    Start();
    EXPECT_EQ(store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), 1);
    // The whole file is compared, not just the key, to show that an update leaves the disk alone
    // until a save.
    const std::string before = ReadFile(Config());
    EXPECT_EQ(store.UpdateIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 0), 1);
    EXPECT_EQ(store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), 0);
    EXPECT_EQ(store.ReadIniStr(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), L"0");
    EXPECT_EQ(ReadFile(Config()), before);
}

// ---- indexed items ----

TEST_F(ConfigIniStore, IndexedItemsReadAndWriteTheirEntries)
{
    WriteFile(program / "MapType.ini", "[CONFIG]\nCOUNT=3\n[MAP_2]\nVALUE=7\n");
    WriteFile(Config(), "[TTS]\ntts3=hello\n");
    Start();
    // COUNT is a plain item of the same file and is read without an index; only the [MAP_n]
    // entries need one.
    EXPECT_EQ(store.ReadIniInt(INI_ID_MAP_TYPE_COUNT), 3);
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_MAP_TYPE_VALUE, 2), L"7");
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_MAP_TYPE_VALUE, 1), L"");
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_TTS, 3), L"hello");
    // Never cached.
    WriteFile(Config(), "[TTS]\ntts3=again\n");
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_TTS, 3), L"again");
    // An empty text deletes the entry; no comparison with the integer default.
    EXPECT_EQ(store.WriteIniStrEx(INI_ID_TTS, 3, L""), 1);
    EXPECT_EQ(Value(Config(), "TTS", "tts3"), "<missing>");
    // A plain item might drop "0" as its default, but an indexed one stores it; only the empty
    // text removes an entry.
    EXPECT_EQ(store.WriteIniStrEx(INI_ID_TTS, 4, L"0"), 1);
    EXPECT_EQ(Value(Config(), "TTS", "tts4"), "0");
    // Default text of a missing entry.
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_ADDITIONAL_ENABLE, 1), L"1");
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_ADDITIONAL_MAX_COUNT, 1), L"5000");
    // Ids that are not indexed go to the plain operations.
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_POLLING, 9), L"30");
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_DOWNPATH, 5), store.ReadIniStr(INI_ID_DOWNPATH));
    EXPECT_EQ(store.WriteIniStrEx(INI_ID_POLLING, 9, L"40"), 1);
    EXPECT_EQ(Value(Config(), "CONFIG", "POLLING"), "40");
}

TEST_F(ConfigIniStore, CaptionKeyTakesTheLanguageAtRegistration)
{
    // The library's language manager, pointed at a user Lang.ini choosing language 2.
    CLangMgr* lang = CStaticObject<CLangMgr>::GetInstance();
    // The language manager is shared by the whole process, so its state is copied here and put
    // back at the end; otherwise later tests would run with this test's language file.
    const CLangMgr saved = *lang;
    WriteFile(root / "lang" / "Lang.ini", "[LANGUAGE]\nCUR_LANG=2\n");
    lang->CheckLanguageIni(W(root / "lang"), W(program) + L"/");
    ASSERT_EQ(lang->GetCurrentLangType(), 2);

    // With language 2 the key becomes Caption_2. The second caption stands ready for the switch to
    // language 0 further down.
    WriteFile(program / "MapType.ini", "[MAP_1]\nCaption_2=Satellite\nCaption_0=卫星\n");
    Start();
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_MAP_TYPE_CAPTION, 1), L"Satellite");
    // A later change of language reaches the key only at the next Init.
    WriteFile(root / "lang" / "Lang.ini", "[LANGUAGE]\nCUR_LANG=0\n");
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_MAP_TYPE_CAPTION, 1), L"Satellite");
    // Registering again builds the key anew. The language manager is not told about the changed
    // file, yet Caption_0 is now used, so the current language is looked up during Init.
    store.Init();
    EXPECT_EQ(store.ReadIniStrEx(INI_ID_MAP_TYPE_CAPTION, 1), L"卫星");
    *lang = saved;
}

// ---- per-user files after login ----

TEST_F(ConfigIniStore, PerUserFilesArriveAfterLogin)
{
    // Before login the two per-user files have no path, and their path items read as empty text.
    // The test then supplies the paths without a second Init.
    Start();
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_TREE_INFO), L"");
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_ALARM_DEAL_TEXT), L"");
    // Registered, but without a file yet: defaults, and writes fail.
    EXPECT_EQ(store.ReadIniInt(INI_ID_ALARM_DEAL_CUSTOM_COUNT), 100);
    // There is no file to write to yet, so the write has to report 0 rather than appear to
    // succeed.
    EXPECT_EQ(store.WriteIniInt(INI_ID_ALARM_DEAL_HISTROY_COUNT, 5), 0);
    EXPECT_EQ(store.WriteIniStrEx(INI_ID_TREE_VEHI_ID, 1, L"1,2"), 0);

    const fs::path perUser = user / "ops_10.0.0.5";
    fs::create_directories(perUser / "TreeInfo");
    // The per-user folder is passed without a closing slash, the tree folder with one. Each call
    // sets the path of one file: AlarmDealText.ini here and TreeInfo.ini in the next line.
    store.CheckTarvenorUserIni(W(perUser).c_str());
    store.SetTreeAttentionCfg(W(perUser / "TreeInfo") + L"/");
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_ALARM_DEAL_TEXT), W(perUser / "AlarmDealText.ini"));
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_TREE_INFO), W(perUser / "TreeInfo" / "TreeInfo.ini"));
    // Items registered before follow the new paths.
    EXPECT_EQ(store.WriteIniInt(INI_ID_ALARM_DEAL_HISTROY_COUNT, 5), 1);
    EXPECT_EQ(Value(perUser / "AlarmDealText.ini", "CONFIG", "HistroyCount"), "5");
    EXPECT_EQ(store.WriteIniStrEx(INI_ID_TREE_VEHI_ID, 1, L"1,2"), 1);
    EXPECT_EQ(Value(perUser / "TreeInfo" / "TreeInfo.ini", "ADDITIONAL_1", "VehiID"), "1,2");
}

// ---- saving ----

TEST_F(ConfigIniStore, SaveWritesUpdatesAndDropsDefaults)
{
    // DELAYMINSEC is stored as 6 and has the integer default 4. It is loaded first and then
    // updated to 4, so the save has to delete the key instead of writing "4".
    WriteFile(Config(), "[CONFIG]\nDELAYMINSEC=6\n");
    WriteFile(program / "app.ini", "[Alarm]\nShieldFix=1,2\n");
    Start();
    const std::string app = ReadFile(program / "app.ini");
    // CNTMODE is never read before the save and has no key in the file, so the updated 1 counts as
    // its value and is written.
    EXPECT_EQ(store.UpdateIniInt(INI_ID_CNTMODE, 1), 1);
    EXPECT_EQ(store.ReadIniInt(INI_ID_DELAYMINSEC), 6);
    EXPECT_EQ(store.UpdateIniInt(INI_ID_DELAYMINSEC, 4), 1);
    store.SaveINIToFile(nullptr);
    EXPECT_EQ(Value(Config(), "CONFIG", "CNTMODE"), "1");
    EXPECT_EQ(Value(Config(), "CONFIG", "DELAYMINSEC"), "<missing>");
    EXPECT_EQ(ReadFile(program / "app.ini"), app); // path items and the read-only 212 untouched
    // Items whose integer default equals their default text add nothing.
    EXPECT_EQ(Value(Config(), "CONFIG", "DirPort"), "<missing>");
    EXPECT_EQ(Value(Config(), "CONFIG", "POLLING"), "<missing>");
}

TEST_F(ConfigIniStore, SaveKeepsValuesThatWereNeverLoaded)
{
    // ADDR reads back at most 255 characters, so a save that passed it through the normal read
    // would shorten these 300. The full text must still be in the file afterwards.
    const std::string longText(300, 'z');
    WriteFile(Config(), "[CONFIG]\nVIEWSIZE=2\nDirPort=6605\n[MAP]\nADDR=" + longText +
                            "\n[CLIENT_LAYOUT]\nShowRealRun=1\n");
    Start();
    // Updated but never loaded: the stored key is what a read would give.
    EXPECT_EQ(store.UpdateIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 0), 1);
    store.SaveINIToFile(nullptr);
    EXPECT_EQ(Value(Config(), "CONFIG", "VIEWSIZE"), "2");
    EXPECT_EQ(Value(Config(), "CONFIG", "DirPort"), "6605");
    EXPECT_EQ(Value(Config(), "MAP", "ADDR"), longText);
    EXPECT_EQ(Value(Config(), "CLIENT_LAYOUT", "ShowRealRun"), "1");
    // The update to 0 was made before any load, so the stored 1 wins after the save just as it
    // would have at a first read.
    EXPECT_EQ(store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), 1);
}

TEST_F(ConfigIniStore, SaveToOneFileCarriesEveryValue)
{
    WriteFile(Config(), "[CONFIG]\nVIEWSIZE=2\n");
    WriteFile(program / "UIStyle.ini", "[CONFIG]\nUI_STYLE=2\n");
    Start();
    EXPECT_EQ(store.UpdateIniInt(INI_ID_CNTMODE, 1), 1);
    // Given a path, the save gathers the values of all files into that one file. VIEWSIZE and
    // UI_STYLE appear although nothing read them before, while POLLING stays out because it is at
    // its default.
    const fs::path out = root / "export.ini";
    store.SaveINIToFile(W(out).c_str());
    EXPECT_EQ(Value(out, "CONFIG", "VIEWSIZE"), "2");
    EXPECT_EQ(Value(out, "CONFIG", "CNTMODE"), "1");
    EXPECT_EQ(Value(out, "CONFIG", "UI_STYLE"), "2"); // from UIStyle.ini, under its own section and key
    EXPECT_EQ(Value(out, "CONFIG", "POLLING"), "<missing>");
    EXPECT_EQ(Value(out, "TTS", "tts0"), "<missing>"); // indexed items are not saved
    // The update went to the export alone; the item's own file is left as it was.
    EXPECT_EQ(Value(Config(), "CONFIG", "CNTMODE"), "<missing>");
}

// ---- placement and restore ----

TEST_F(ConfigIniStore, MissingConfigIsRestoredFromTheBackup)
{
    WriteFile(program / "config.ini.bak", "[CONFIG]\nPOLLING=45\n");
    Start();
    // rfind with position 0 tests whether the file begins with the backup's text, so anything that
    // start-up adds after it does not upset the check.
    EXPECT_EQ(ReadFile(Config()).rfind("[CONFIG]\nPOLLING=45\n", 0), 0u);
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 45);
}

TEST_F(ConfigIniStore, ExistingConfigIsNeverReplaced)
{
    // The backup and the user's file hold different numbers, so the answer shows which of them was
    // used.
    WriteFile(program / "config.ini.bak", "[CONFIG]\nPOLLING=45\n");
    WriteFile(Config(), "[CONFIG]\nPOLLING=55\n");
    Start();
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 55);
    EXPECT_EQ(Value(Config(), "CONFIG", "POLLING"), "55");
}

TEST_F(ConfigIniStore, WithoutBackupNothingIsCopiedAndDefaultsHold)
{
    WriteFile(program / "app.ini", "[Alarm]\nShield=1\n");
    // Calls the two start-up steps one by one instead of Start, to look at the state between them.
    store.CheckTarvenorIni(W(user).c_str(), (W(program) + L"/").c_str());
    EXPECT_FALSE(fs::exists(Config()));
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_CONFIG), L""); // nothing registered yet
    store.Init();
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 30);
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_CONFIG), W(Config()));
    // The path items name the program folder's files, not the user's copies, and do so whether or
    // not the file exists: there is an app.ini here but no Map/map.ini.
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_APP), W(program / "app.ini"));
    EXPECT_EQ(store.ReadIniStr(INI_ID_PATH_MAPINI), W(program / "Map" / "map.ini"));
}

TEST_F(ConfigIniStore, ShippedTemplatesReadAsTheDefaults)
{
    // The program folder's ini files as shipped, against a store without any file.
    const fs::path dist = fs::path(__FILE__).parent_path().parent_path().parent_path() / "dist";
    // The templates are copied into the temporary program folder, so the test cannot change the
    // real ones. config.ini.bak is among them because the user's config.ini is restored from it.
    for (const char* name : {"app.ini", "ver.ini", "UIStyle.ini", "MapType.ini", "MapMarker.ini",
                             "Platform.ini", "Map/map.ini", "config.ini.bak"}) {
        ASSERT_TRUE(fs::exists(dist / name)) << name;
        WriteFile(program / name, ReadFile(dist / name));
    }
    Start();
    ASSERT_TRUE(fs::exists(Config()));

    // The comparison store has one empty folder as both its user and its program folder, so its
    // answers are the built-in defaults.
    TestStore bare;
    const fs::path empty = root / "empty";
    fs::create_directories(empty);
    bare.CheckTarvenorIni(W(empty).c_str(), (W(empty) + L"/").c_str());
    bare.Init();
    for (const SettingRow& row : SettingRows()) {
        // Path items differ between the two stores by their folders, the download items depend on
        // a fall-back, and indexed items cannot be read without an index, so none of them can be
        // compared here.
        if (row.bIndexed || (row.nFlags & INI_FLAGS_PATH_ITEM) == INI_FLAGS_PATH_ITEM ||
            row.nId == INI_ID_DOWNPATH || row.nId == INI_ID_IMGPATH)
            continue;
        SCOPED_TRACE("id " + std::to_string(row.nId));
        EXPECT_EQ(store.ReadIniInt(row.nId), bare.ReadIniInt(row.nId));
        // For integer items just the number has to agree, since a template may spell it
        // differently from the default text.
        if (!(row.nFlags & INI_FLAG_INT)) {
            EXPECT_EQ(store.ReadIniStr(row.nId), bare.ReadIniStr(row.nId));
        }
    }
    // The map types: none listed, so the built-in list applies.
    EXPECT_EQ(store.ReadIniInt(INI_ID_MAP_TYPE_COUNT), 0);
}

// ---- download and capture folders ----

TEST_F(ConfigIniStore, EmptyDownloadFoldersFallBackAndAreWritten)
{
    // No config.ini exists, so both folders start out unset. They must read as the fall-back
    // folders under the temporary HOME, exist on disk and be stored in config.ini.
    Start();
    const std::wstring down = DownloadFallbackFolder(L"DOWNLOAD_FILE");
    const std::wstring capture = DownloadFallbackFolder(L"CAPTURE_IMAGE");
    EXPECT_EQ(down, W(root / "home" / "GPS_DOWNLOAD" / "DOWNLOAD_FILE") + L"/");
    EXPECT_EQ(store.ReadIniStr(INI_ID_DOWNPATH), down);
    EXPECT_EQ(store.ReadIniStr(INI_ID_IMGPATH), capture);
    EXPECT_TRUE(fs::is_directory(platform::WideToUtf8(down)));
    EXPECT_TRUE(fs::is_directory(platform::WideToUtf8(capture)));
    EXPECT_EQ(platform::Utf8ToWide(Value(Config(), "CONFIG", "DOWNPATH")), down);
    EXPECT_EQ(platform::Utf8ToWide(Value(Config(), "CONFIG", "IMGPATH")), capture);
}

TEST_F(ConfigIniStore, UsableDownloadFolderIsCreatedAndKept)
{
    // The empty last part adds a closing slash to the path, and the value must come back with that
    // slash unchanged.
    const fs::path wanted = root / "media" / "down" / "";
    // A plain file cannot hold a subfolder, so the IMGPATH below it can never be created, whatever
    // rights the test runs with.
    const fs::path blocker = root / "plainfile";
    WriteFile(blocker, "x");
    WriteFile(Config(), "[CONFIG]\nDOWNPATH=" + wanted.string() + "\nIMGPATH=" + (blocker / "sub").string() + "\n");
    Start();
    // Checked before anything is read: start-up itself makes the configured folder, with its
    // missing parent.
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(store.ReadIniStr(INI_ID_DOWNPATH), W(wanted));
    EXPECT_EQ(Value(Config(), "CONFIG", "DOWNPATH"), wanted.string());
    // A folder that cannot be made is replaced.
    EXPECT_EQ(store.ReadIniStr(INI_ID_IMGPATH), DownloadFallbackFolder(L"CAPTURE_IMAGE"));

    std::wstring path = W(root / "another");
    // Called directly, the operation returns 0 for a folder that it can create, and the folder
    // exists afterwards.
    EXPECT_EQ(store.GetSavePath(path, L"X"), 0);
    EXPECT_TRUE(fs::is_directory(root / "another"));
}

// ---- copies and threads ----

TEST_F(ConfigIniStore, ACopyFollowsItsOwnPaths)
{
    WriteFile(Config(), "[CONFIG]\nPOLLING=50\n");
    Start();
    TestStore copy;
    // The assignment carries over the registered items, so the copy answers without an Init of its
    // own. POLLING has not been read by then, so neither store has a loaded value to pass on.
    static_cast<CConfigPelquinINI&>(copy) = store;
    const fs::path other = root / "other";
    WriteFile(other / "config.ini", "[CONFIG]\nPOLLING=60\n");
    // Only the copy gets the new user folder. From here its reads and writes of config.ini must go
    // to "other", while the first store stays with its own file.
    copy.CheckTarvenorIni(W(other).c_str(), (W(program) + L"/").c_str());
    EXPECT_EQ(copy.ReadIniInt(INI_ID_POLLING), 60);
    EXPECT_EQ(store.ReadIniInt(INI_ID_POLLING), 50);
    EXPECT_EQ(copy.WriteIniInt(INI_ID_POLLING, 70), 1);
    EXPECT_EQ(Value(other / "config.ini", "CONFIG", "POLLING"), "70");
    EXPECT_EQ(Value(Config(), "CONFIG", "POLLING"), "50");
}

TEST_F(ConfigIniStore, ConcurrentReadsAndUpdatesStayWhole)
{
    Start();
    // The texts differ in length and content, so a mixture of two of them would match none of the
    // three.
    const std::vector<std::wstring> texts = {L"first value", L"second, longer value", L"3"};
    // Atomic because several threads may set it; the flag is checked once, on the main thread,
    // after they have finished.
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    // Threads 1 and 3 update and read, threads 0 and 2 just read. The number t is captured by
    // value, since the loop changes it while the threads are already running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t % 2)
                    store.UpdateIniStr(INI_ID_MAP_ADDR, texts[i % texts.size()]);
                const std::wstring seen = store.ReadIniStr(INI_ID_MAP_ADDR);
                // An empty text is accepted because a reader may get in before the first update.
                if (!seen.empty() && std::find(texts.begin(), texts.end(), seen) == texts.end())
                    bad = true;
            }
        });
    // The threads use the store, the texts and the flag by reference, so all of them must end
    // before the flag is read and these objects go away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(bad);
}

} // namespace

} // namespace config_ini_store_test
