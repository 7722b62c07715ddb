// Colour file rule, UIStyle.ini and color_config.ini under a temporary program folder.
#include "controls/skin/color_rule.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(SkinColorRule, ParsesValues)
{
    struct Case {
        const char* value;
        COLORREF expected;
    } cases[] = {
        {"10,20", 0x00140A},
        {"300,0,0", 44},
        {"1,2,3,4", 0x030201},
        {"12.9,0,0", 12},
        {"", 0},
        {" 133, 181 ,227", 0xE3B585},
        {"255,255,255", 0xFFFFFF},
        {"abc,5,6", 0x060500},
        {"1", 1},
        {"1,0,0", 1},
        {"-1,0,0", 0xFF},
        {",,7", 0x070000},
        {"99999999999,1,1", MakeColorRef(0xFF, 1, 1)},  // saturates like the C library
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorValue(c.value), c.expected) << "value \"" << c.value << "\"";
}

TEST(SkinColorRule, DefaultRoundTrips)
{
    EXPECT_EQ(FormatColorValue(0xE3B585), "133,181,227");
    for (COLORREF c : {0x000000u, 0x7F7F7Fu, 0x8B4C0Fu, 0x123456u})
        EXPECT_EQ(ParseColorValue(FormatColorValue(c)), c);
}

class SkinPathManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path() + "/";
    }

    void Write(const std::string& relative, const std::string& text)
    {
        const fs::path path = fs::path(m_dir) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    TempFolder m_temp{"skin_theme"};
    std::string m_dir;
};

TEST_F(SkinPathManagerTest, NoFilesGiveStyleZeroDefaults)
{
    CPathManager paths(m_dir);
    EXPECT_EQ(paths.GetUiStyle(), 0);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Default/");
    EXPECT_EQ(paths.GetCommonPath(), m_dir + "Theme/Common/");
    EXPECT_EQ(paths.GetLogoPath(), m_dir + "Theme/Logo/");
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[0], 0xB4B4B4u);
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[1], 0xFFFFFFu);
    EXPECT_EQ(paths.GetTitleTextColor(), 0x3C3C3Cu);
    EXPECT_EQ(paths.GetFlatDesign(), 1);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBase, 0x7F7F7Fu);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBaseBK, 0xFFFFFFu);
    EXPECT_EQ(paths.GetCtrlBkColor(), 0xFFFFFFu);
}

TEST_F(SkinPathManagerTest, StyleTwoWithoutColourFileUsesItsDefaults)
{
    Write("UIStyle.ini", "[CONFIG]\r\nUI_STYLE=2\r\n");
    CPathManager paths(m_dir);
    EXPECT_EQ(paths.GetUiStyle(), 2);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Default/");
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[0], 0xE3B585u);
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[1], 0xFFFFFFu);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBase, 0x8B4C0Fu);
}

TEST_F(SkinPathManagerTest, StyleFolderAndColoursComeFromTheFiles)
{
    Write("UIStyle.ini", "[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=Blue\n[STYLE0]\nFOLDER=Other\n");
    Write("Theme/Blue/color_config.ini",
          "[COLOR]\n"
          "m_dwRGBWndPopoTitle[0]=10,20\n"
          "m_nFlatDesign=0\n"
          "m_dwRGBDlgPopupBase=\n"
          "m_dwRGBDlgPopupBaseCtrlBK=1,2,3,4\n");
    CPathManager paths(m_dir);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Blue/");
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[0], 0x00140Au);
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[1], 0xFFFFFFu);  // absent: default
    EXPECT_EQ(paths.GetFlatDesign(), 0);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBase, 0u);  // present but empty: black
    EXPECT_EQ(paths.GetCtrlBkColor(), 0x030201u);

    // The style number is read fresh; the folders stay as built.
    Write("UIStyle.ini", "[CONFIG]\nUI_STYLE=3\n");
    EXPECT_EQ(paths.ReadUiStyle(), 3);
    EXPECT_EQ(paths.GetUiStyle(), 1);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Blue/");
}

TEST_F(SkinPathManagerTest, UserCopyOfUIStyleIsReadInThePrograms)
{
    Write("UIStyle.ini", "[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=Blue\n[STYLE2]\nFOLDER=Green\n");
    const std::string user = m_dir + "user/";
    EXPECT_EQ(CPathManager(m_dir, user).GetStylePath(), m_dir + "Theme/Blue/") << "no copy yet";
    // The style saved by the settings: the whole file copied, UI_STYLE changed.
    Write("user/UIStyle.ini", "[CONFIG]\nUI_STYLE=2\n[STYLE1]\nFOLDER=Blue\n[STYLE2]\nFOLDER=Green\n");
    CPathManager paths(m_dir, user);
    EXPECT_EQ(paths.GetUiStyle(), 2);
    EXPECT_EQ(paths.ReadUiStyle(), 2);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Green/") << "themes stay in the program folder";
}

TEST_F(SkinPathManagerTest, FlatDesignOfOneFollowedByZeros)
{
    Write("Theme/Default/color_config.ini", "[COLOR]\nm_nFlatDesign=1,0,0\n");
    EXPECT_EQ(CPathManager(m_dir).GetFlatDesign(), 1);
}

TEST_F(SkinPathManagerTest, UnsafeFolderNamesFallBackToDefault)
{
    for (const char* name : {"../../etc", "a/b", "..", "a\\b", ""}) {
        Write("UIStyle.ini", std::string("[CONFIG]\nUI_STYLE=0\n[STYLE0]\nFOLDER=") + name + "\n");
        EXPECT_EQ(CPathManager(m_dir).GetStylePath(), m_dir + "Theme/Default/") << name;
    }
}

TEST(SkinPathManager, SingletonLivesBesideTheExecutable)
{
    const std::string folder = GetSkinImageFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder, CPathManager::GetInstance()->GetStylePath());
    EXPECT_EQ(folder.rfind(CPathManager::GetInstance()->GetProgramDir() + "Theme/", 0), 0u);
    EXPECT_EQ(SkinImagePath("btn_bk.jpg"), wxString::FromUTF8(folder + "btn_bk.jpg"));
}
