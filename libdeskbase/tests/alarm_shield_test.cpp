// The user's alarm shield: its three lists, the text form of the local list
// in setting 118 (written to the user's copy of app.ini, the shipped one
// read only), the fixed list of setting 212 minus the plug-ins' types, and
// a failed write that leaves memory and file as they were.
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace alarm_shield_test {

namespace {

namespace fs = std::filesystem;

class ShieldStore : public CConfigPelquinINI {
public:
    using CConfigPelquinINI::CheckTarvenorIni;
};

// A settings store over app.ini and config.ini of a private folder, and a
// shield that reads it.
class AlarmShield : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Program());
        fs::create_directories(m_dir.File("user"));
    }

    fs::path Program() const { return m_dir.File("prog"); }
    // The shipped app.ini, read only, and the user's copy that takes the writes.
    fs::path AppIni() const { return Program() / "app.ini"; }
    fs::path UserAppIni() const { return fs::path(m_dir.File("user")) / "app.ini"; }

    // Places the files (app.ini holding `appIni`) and registers the items.
    void Start(const std::string& appIni = "")
    {
        std::ofstream(AppIni(), std::ios::binary) << appIni;
        const std::wstring user = platform::Utf8ToWide(m_dir.File("user"));
        const std::wstring program = platform::Utf8ToWide(Program().string() + "/");
        m_store.CheckTarvenorIni(user.c_str(), program.c_str());
        m_store.Init();
    }

    std::string FileShield(const fs::path& file) const
    {
        return platform::ProfileGetString("Alarm", "Shield", "<missing>", file.string());
    }
    std::string FileShield() const { return FileShield(UserAppIni()); }

    bool Shielded(int key) { return m_shield.FindAlarmType(key) != 0; }

    TempFolder m_dir{"alarm-shield-test"};
    ScopedEnv m_home{"HOME", m_dir.File("home").c_str()}; // the download fall-back folders go there
    ShieldStore m_store;
    CVMgrDeviceUserAlarmShield m_shield{&m_store};
};

TEST_F(AlarmShield, LocalListFromSetting)
{
    Start("[Alarm]\r\nShield=5,x,,-3,7, 12z,+9\r\n");
    EXPECT_FALSE(Shielded(5)); // nothing is read before the load
    m_shield.LoadLocalAlarmShield();
    for (int key : {5, 7, 12, 9})
        EXPECT_TRUE(Shielded(key)) << key;
    for (int key : {0, -3, 3})
        EXPECT_FALSE(Shielded(key)) << key;
    EXPECT_EQ(L"5,7,9,12,", m_shield.LocalListText());
}

TEST_F(AlarmShield, AddAlarmTypeWritesTheWholeLocalList)
{
    Start("[Alarm]\r\nShield=5,\r\n");
    m_shield.LoadLocalAlarmShield();
    m_shield.AddAlarmType(12, -1);
    EXPECT_EQ("5,12,", FileShield());
    m_shield.AddAlarmType(3, 12);
    EXPECT_EQ("3,5,12,", FileShield());
    // Type 113 keys carry their sub-type: only the exact key is shielded.
    m_shield.AddAlarmType(65649, -1);
    EXPECT_EQ("3,5,12,65649,", FileShield());
    EXPECT_TRUE(Shielded(65649));
    EXPECT_FALSE(Shielded(113));

    EXPECT_EQ(1, m_shield.WriteAlarmShield(L"4,"));
    EXPECT_TRUE(Shielded(4));
    EXPECT_FALSE(Shielded(12));
    // The shipped list stays as it was in the program folder.
    EXPECT_EQ("5,", FileShield(AppIni()));
}

TEST_F(AlarmShield, FailedWriteKeepsMemoryAndFile)
{
    Start();
    EXPECT_EQ(1, m_shield.WriteAlarmShield(L"6,"));
    // A folder in the place of the user's app.ini: the write cannot replace it.
    fs::rename(UserAppIni(), m_dir.File("app.ini.kept"));
    fs::create_directories(UserAppIni() / "inside");
    const int result = m_shield.WriteAlarmShield(L"8,");
    fs::remove_all(UserAppIni());
    fs::rename(m_dir.File("app.ini.kept"), UserAppIni());
    EXPECT_EQ(0, result);
    EXPECT_TRUE(Shielded(6));
    EXPECT_FALSE(Shielded(8));
    EXPECT_EQ("6,", FileShield());
    EXPECT_EQ("<missing>", FileShield(AppIni()));
}

TEST_F(AlarmShield, ServerListIsReplacedWhole)
{
    Start();
    const std::vector<int> keys = {2, 0, -5};
    m_shield.SetListAlarmShield(keys.data(), static_cast<int>(keys.size()));
    for (int key : keys)
        EXPECT_TRUE(Shielded(key)) << key; // no filter on the server's list
    m_shield.SetListAlarmShield(nullptr, 0);
    EXPECT_FALSE(Shielded(2));
}

TEST_F(AlarmShield, FixedListLeavesOutPluginTypes)
{
    Start("[Alarm]\r\nShieldFix=9,10,11\r\n");
    EXPECT_FALSE(Shielded(9)); // empty until the plug-ins are announced
    const int ten = 10, nine = 9;
    m_shield.SetPluginAlarmType(&ten, 1);
    EXPECT_TRUE(Shielded(9));
    EXPECT_FALSE(Shielded(10));
    EXPECT_TRUE(Shielded(11));
    // A later plug-in type does not take an entry out of the fixed list.
    m_shield.SetPluginAlarmType(&nine, 1);
    EXPECT_TRUE(Shielded(9));
    // Setting 212 is read-only.
    EXPECT_EQ(0, m_store.WriteIniStr(INI_ID_ALARM_SHIELD_FIX, L"1,"));
}

} // namespace

} // namespace alarm_shield_test
