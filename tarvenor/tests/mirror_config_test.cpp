// Picture orientation per vehicle channel in Mirroring.ini: the switch of
// setting 208, what a surface without quarter turns keeps, the move of the
// older "CONFIG" form, the keys written and deleted, and the file's place in
// the operator's own folder.
#include "controls/base/deskbase_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "tarvenor/video/orientation/mirror_config.h"
#include "tarvenor/video/orientation/mirror_mode.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mirror_config_test {

// The settings object is shared by the whole process, so a value set here outlives the test that
// set it. SetUp therefore puts both settings used here back to known values before each test.
void SetSetting(int id, int value)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->ReadIniInt(id);
    settings->UpdateIniInt(id, value);
}

// Each test gets a new fixture and so its own folder and file. The members are built in the order
// declared: the path needs the folder, and the config needs the path.
class MirrorConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        SetSetting(INI_ID_MIRROR_ENABLE, 1);
        SetSetting(INI_ID_IS_FORCE_DDRAW, 0);
    }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next read.
    void WriteFile(const std::string& text) { std::ofstream(m_path) << text; }
    std::string Value(const char* section, const char* key)
    {
        return platform::ProfileGetString(section, key, "<none>", m_path);
    }

    TempFolder m_folder{"tarvenor-mirror"};
    std::string m_path = m_folder.File("Mirroring.ini");
    CMirrorConfig m_config{m_path};
};

TEST_F(MirrorConfigTest, TheSwitchOffOpensEveryChannelUnrotated)
{
    WriteFile("[ROTATE]\n7_0=90\n[FLIP]\n7_0=H\n[RATIO]\n7_0=1\n");
    // The three sections are read separately and their bits combined into one mode.
    EXPECT_EQ(m_config.GetMirrorMode(7, 0), kMirrorRotate90 | kMirrorFlipLeftRight | kMirrorStretch);
    // The file still holds all three values; the setting alone brings the mode down to 0.
    SetSetting(INI_ID_MIRROR_ENABLE, 0);
    EXPECT_EQ(m_config.GetMirrorMode(7, 0), 0);
}

TEST_F(MirrorConfigTest, StoredValuesAsBits)
{
    // Only 90, 180 and 270 count as rotations, so 45 and abc give 0. "Horizontal" is accepted like
    // "H", but a lower-case "h" is not. A ratio of 2 stretches just as 1 does. Channel 5 has no
    // keys at all and gives 0 throughout.
    WriteFile("[ROTATE]\n1_0=90\n1_1=180\n1_2=270\n1_3=45\n1_4=abc\n"
              "[FLIP]\n1_0=H\n1_1=V\n1_2=Horizontal\n1_3=h\n"
              "[RATIO]\n1_0=1\n1_1=0\n1_2=2\n");
    struct Case {
        int channel, rotate, flip, ratio;
    };
    const Case cases[] = {{0, kMirrorRotate90, kMirrorFlipLeftRight, kMirrorStretch},
                          {1, kMirrorRotate180, kMirrorFlipUpsideDown, 0},
                          {2, kMirrorRotate270, kMirrorFlipLeftRight, kMirrorStretch},
                          {3, 0, 0, 0},
                          {4, 0, 0, 0},
                          {5, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(m_config.ReadRotate(1, c.channel), c.rotate);
        EXPECT_EQ(m_config.ReadFlip(1, c.channel), c.flip);
        EXPECT_EQ(m_config.ReadRatio(1, c.channel), c.ratio);
    }
}

TEST_F(MirrorConfigTest, WithoutQuarterTurnsOnlyTheHalfTurnApplies)
{
    WriteFile("[ROTATE]\n3_0=90\n3_1=180\n3_2=270\n");
    // The callback stands for what the drawing surface can do. With 0 the stored 90 and 270 are
    // dropped to no rotation rather than replaced by a half turn.
    m_config.SetRotationSupport([] { return 0; });
    EXPECT_EQ(m_config.GetMirrorMode(3, 0), 0);
    EXPECT_EQ(m_config.GetMirrorMode(3, 1), kMirrorRotate180);
    EXPECT_EQ(m_config.GetMirrorMode(3, 2), 0);

    m_config.SetRotationSupport([] { return 1; });
    EXPECT_EQ(m_config.GetMirrorMode(3, 0), kMirrorRotate90);
    // The callback still answers 1 here, so the setting overrides it.
    SetSetting(INI_ID_IS_FORCE_DDRAW, 1); // forced to the plain surface
    EXPECT_EQ(m_config.GetMirrorMode(3, 0), 0);
    EXPECT_EQ(m_config.GetMirrorMode(3, 1), kMirrorRotate180);
}

TEST_F(MirrorConfigTest, TheOlderFormMovesOverWhenRead)
{
    WriteFile("[CONFIG]\n5_1=2\n5_2=1\n5_3=3\n");
    // Reading is what triggers the move, so this call has to come before the file is inspected.
    // The older 2 becomes ROTATE=180, and the older 1 below becomes FLIP=H; in both cases the
    // CONFIG key is deleted.
    EXPECT_EQ(m_config.GetMirrorMode(5, 1), kMirrorRotate180);
    EXPECT_EQ(Value("ROTATE", "5_1"), "180");
    EXPECT_EQ(Value("CONFIG", "5_1"), "<none>");

    EXPECT_EQ(m_config.GetMirrorMode(5, 2), kMirrorFlipLeftRight);
    EXPECT_EQ(Value("FLIP", "5_2"), "H");
    EXPECT_EQ(Value("CONFIG", "5_2"), "<none>");

    // An older value with no counterpart yields 0 and stays in CONFIG, so nothing is lost by
    // reading it.
    EXPECT_EQ(m_config.GetMirrorMode(5, 3), 0) << "no such older value";
    EXPECT_EQ(Value("CONFIG", "5_3"), "3");
}

TEST_F(MirrorConfigTest, WritesKeepOnePartEachAndDeleteForNone)
{
    struct Case {
        int bits;
        const char* rotate;
        const char* flip;
        const char* ratio;
    };
    // When bits conflict, one wins: 90 over 270, and left-right over upside-down. Every row writes
    // the same channel, so the order matters: the fifth row finds the "90" left by the fourth and
    // must delete it, and the sixth replaces "H" with "V".
    const Case cases[] = {
        {kMirrorRotate90, "90", "<none>", "<none>"},
        {kMirrorRotate180, "180", "<none>", "<none>"},
        {kMirrorRotate270, "270", "<none>", "<none>"},
        {kMirrorRotate90 | kMirrorRotate270, "90", "<none>", "<none>"},
        {kMirrorFlipLeftRight | kMirrorFlipUpsideDown, "<none>", "H", "<none>"},
        {kMirrorFlipUpsideDown | kMirrorStretch, "<none>", "V", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // Each writer gets the full set of bits and must pick out its own part, ignoring the
        // others.
        m_config.WriteRotate(9, 4, c.bits);
        m_config.WriteFlip(9, 4, c.bits);
        m_config.WriteRatio(9, 4, c.bits);
        EXPECT_EQ(Value("ROTATE", "9_4"), c.rotate);
        EXPECT_EQ(Value("FLIP", "9_4"), c.flip);
        EXPECT_EQ(Value("RATIO", "9_4"), c.ratio);
    }
    // No rotation removes the channel's key; other channels stay.
    m_config.WriteRotate(9, 5, kMirrorRotate270);
    m_config.WriteRotate(9, 5, 0);
    EXPECT_EQ(Value("ROTATE", "9_5"), "<none>");
    EXPECT_EQ(m_config.GetMirrorMode(9, 5), 0);
}

TEST(MirrorConfigPlace, TheFileLivesInTheOperatorsPreviewFolder)
{
    CMgrConfig* folders = CStaticObject<CMgrConfig>::GetInstance();
    CMirrorConfig beforeLogin;
    // The folder object is shared by the process, so an earlier test may already have set it up.
    // The case without a folder is checked only when it still applies.
    if (folders->GetPreviewPath().empty()) {
        EXPECT_EQ(beforeLogin.GetFilePath(), "") << "no operator folder yet: nowhere to keep it";
        // With an empty path the write has no effect, and the read falls back to 0.
        beforeLogin.WriteFlip(1, 1, kMirrorFlipLeftRight);
        EXPECT_EQ(beforeLogin.ReadFlip(1, 1), 0);
    }
    folders->Init(0);
    folders->Init(1);
    // A second object is built after Init, once the operator's folder is known.
    CMirrorConfig config;
    const std::string path = config.GetFilePath();
    EXPECT_EQ(path, platform::WideToUtf8(folders->GetUserAppDataPath()) + "/Preview/Mirroring.ini");
    // rfind with position 0 can match only at the very start, so this is a "does not begin with"
    // check.
    EXPECT_NE(path.rfind(platform::WideToUtf8(GetExeDirW()), 0), 0u) << "never in the program folder";
    config.WriteRotate(2, 0, kMirrorRotate180);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(config.ReadRotate(2, 0), kMirrorRotate180);
    // This file is outside any temporary folder, so it must be removed by hand or it would remain
    // for later runs.
    std::filesystem::remove(path);
}

} // namespace mirror_config_test
