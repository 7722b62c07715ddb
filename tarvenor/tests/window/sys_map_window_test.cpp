// The map settings page as a real window in a plain host frame, driven by
// keys and clicks: the UID row and when the UID is stored, a stored map type
// the list lacks, and a save of the speed unit alone.
#include "tarvenor/shell/settings/dlg_sys_map.h"
#include "tarvenor/tests/window/settings_page_test_env.h"

#include <fstream>
#include <sstream>

namespace sys_map_window_test {

using settings_page_test::Pump;
using settings_page_test::WaitUntil;

constexpr int kMapType = 1050;
constexpr int kGeocoder = 1229;
constexpr int kUid = 1868;
constexpr int kSpeedUnit = 1227;

class SysMapWindowTest : public settings_page_test::SettingsPageFixture<CDlgSysMap> {
protected:
    void SetUp() override
    {
        SettingsPageFixture::SetUp();
        Settings().WriteIniInt(INI_ID_MAP_TYPE_COUNT, 0);
        Settings().WriteIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1);
        Settings().WriteIniStr(INI_ID_MAPINI_MAPBAR_UID, L"");
        Settings().WriteIniInt(INI_ID_SPEEDUNIT, 0);
    }
    CDlgSysMap* OpenCounted()
    {
        Open();
        m_page->SetGeocoderRestart([this] { ++geocoderRestarts; });
        return m_page;
    }
    // MapType.ini's entries: caption and VALUE.
    void SetMapTypes(const std::vector<std::pair<std::wstring, int>>& types)
    {
        Settings().WriteIniInt(INI_ID_MAP_TYPE_COUNT, static_cast<int>(types.size()));
        for (size_t i = 0; i < types.size(); ++i) {
            Settings().WriteIniStrEx(INI_ID_MAP_TYPE_CAPTION, static_cast<int>(i), types[i].first);
            Settings().WriteIniStrEx(INI_ID_MAP_TYPE_VALUE, static_cast<int>(i), std::to_wstring(types[i].second));
        }
    }
    std::string UserMapIni() const
    {
        std::ifstream file(m_folder.Path() + "/orvex/Map/map.ini", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::wstring Shown(int id) const { return m_page->GetCombo(id)->GetValue().ToStdWstring(); }

    int geocoderRestarts = 0;
};

TEST_F(SysMapWindowTest, UidIsStoredOnlyWhenTheGeocoderChangesToNine)
{
    SetMapTypes({{L"Streets", 0}, {L"Online", 9}});
    Settings().WriteIniInt(INI_ID_MAP_MAPTYPE, 9);
    OpenCounted();
    EXPECT_EQ(Shown(kMapType), L"Online");
    EXPECT_EQ(Shown(kGeocoder), Text(39530));
    // The geocoder follows map type 9: the UID row shows.
    EXPECT_TRUE(m_page->IsUidShown());
    ASSERT_TRUE(CaptureWindowPng(m_page, Shot("sys_map_page.png")));

    // A UID typed while the geocoder only follows the map type is not kept.
    Retype(m_page->GetEdit(kUid), "uid-7");
    ClickSave();
    EXPECT_EQ(restarts, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(10010)}));
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_MAPINI_MAPBAR_UID), L"");
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), -1);
    EXPECT_EQ(geocoderRestarts, 0);

    // Streets hide the row; the geocoder's own 9 shows it again.
    Choose(m_page->GetCombo(kMapType), -1);
    EXPECT_FALSE(m_page->IsUidShown());
    Choose(m_page->GetCombo(kGeocoder), 3);
    EXPECT_EQ(Shown(kGeocoder), Text(39528));
    EXPECT_TRUE(m_page->IsUidShown());
    ClickSave();
    // Map type 0 after 9 at opening: bit 3 asked for; No keeps the host open.
    EXPECT_EQ(restarts.back(), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), 9);
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_MAPINI_MAPBAR_UID), L"uid-7");
    EXPECT_EQ(geocoderRestarts, 1);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_MAP_MAPTYPE), 0);
    // Map/map.ini is the user's copy, never the program's.
    EXPECT_NE(UserMapIni().find("UID=uid-7"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(GetModuleDir() + "Map/map.ini"));

    // Saving again with the same geocoder restarts nothing.
    ClickSave();
    EXPECT_EQ(geocoderRestarts, 1);
}

TEST_F(SysMapWindowTest, StoredMapTypeMissingFromTheListIsReplacedAtOpening)
{
    Settings().WriteIniInt(INI_ID_MAP_MAPTYPE, 8);
    OpenCounted();
    // The built-in list (COUNT 0): street, satellite, terrain.
    EXPECT_EQ(m_page->GetCombo(kMapType)->GetItemCount(), 3);
    EXPECT_EQ(Shown(kMapType), Text(39506));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_MAP_MAPTYPE), 0);
    EXPECT_FALSE(m_page->IsUidShown());
}

TEST_F(SysMapWindowTest, SpeedUnitAloneNeedsNoRestart)
{
    Settings().WriteIniInt(INI_ID_MAP_MAPTYPE, 3);
    OpenCounted();
    // The host places the Save button in a window of its own, below the page.
    wxButton* save = m_page->GetSaveButton();
    save->Reparent(m_host);
    m_host->SetClientSize(m_page->GetSize() + wxSize(0, 40));
    save->Move(10, m_page->GetSize().y + 5);
    ASSERT_TRUE(WaitUntil([&] { return save->IsShownOnScreen(); }, 5000));
    Pump(50);
    EXPECT_EQ(Shown(kSpeedUnit), Text(39033));
    Choose(m_page->GetCombo(kSpeedUnit), 2);
    EXPECT_EQ(Shown(kSpeedUnit), Text(39055));
    restartAnswer = 7;
    ClickSave();
    EXPECT_EQ(restarts, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_SPEEDUNIT), 2);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_MAP_MAPTYPE), 3);
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(10010)}));
    EXPECT_EQ(geocoderRestarts, 0);
    Pump(50);
    EXPECT_EQ(m_host->closeRequests, 0);
}

} // namespace sys_map_window_test
