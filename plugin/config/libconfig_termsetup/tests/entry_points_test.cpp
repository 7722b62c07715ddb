// The plug-in's entry points, loaded from the program folder as the host loads it.
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include "controls/base/language.h"
#include "platform/code_page.h"
#include "plugin/config/libconfig_termsetup/pages/status_log.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"
#include "plugin/config/libconfig_termsetup/voru_api.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace entry_points_tests {

using namespace termsetup_test;

TEST(EntryPointsTest, ExportsEveryEntryPointByItsPlainName)
{
    TermsetupHost host;
    ASSERT_TRUE(host.IsLoaded()) << host.LoadError();
    EXPECT_TRUE(host.HasAllEntryPoints());
    EXPECT_EQ(host.getDisplayWidth(), 1000);
    EXPECT_EQ(host.getDisplayHeight(), 600);
    EXPECT_EQ(host.isLoadConfigFile(), 0);
    EXPECT_EQ(host.activePage(), 1);
    EXPECT_EQ(host.saveLocalCfgFile("/tmp/x.cfg", 1), 1);
}

TEST(EntryPointsTest, AcceptsChannelCountsAndDevices)
{
    TermsetupHost host;
    ASSERT_TRUE(host.IsLoaded()) << host.LoadError();
    EXPECT_EQ(host.setDevChannelNum(0), 0);
    EXPECT_EQ(host.setDevChannelNum(16), 0);
    EXPECT_EQ(host.setDevChannelNum(1), 1);
    EXPECT_EQ(host.setDevChannelNum(15), 1);
    EXPECT_EQ(host.isEnableDll(6, 23, 1), 0);
    EXPECT_EQ(host.isEnableDll(5, 23, 0), 0);
    EXPECT_EQ(host.isEnableDll(6, 99, 0), 1);
}

TEST(EntryPointsTest, PreTranslationDropsEscapeAndClosesOnlyAnOpenWindow)
{
    TermsetupHost host;
    ASSERT_TRUE(host.IsLoaded()) << host.LoadError();
    EXPECT_EQ(host.PreTranslate(voru::kWmKeyDown, voru::kVkEscape), 1);
    EXPECT_EQ(host.PreTranslate(0x0102 /* a character */, voru::kVkEscape), 1);
    EXPECT_EQ(host.PreTranslate(voru::kWmKeyDown, 13), 0);
    // A close without a window is an ordinary message.
    EXPECT_EQ(host.Close(), 0);
    EXPECT_EQ(host.Close(), 0);
}

TEST(EntryPointsTest, LanguagePathAndHostOrderBeforeTheWindow)
{
    // The module keeps its language table to itself: the same entry point
    // linked into the test shows what becomes of the path. A language file
    // of its own in a folder with a Chinese name, whose path the host hands
    // over in the legacy code page.
    ASSERT_EQ(platform::LegacyCodePage(), "GBK");
    TempFolder temp{"termsetup-language"};
    const std::string folder = temp.Path() + "/\u8BED\u8A00"; // UTF-8 on disk
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string file = folder + "/english";
    WriteFileBytes(file, "[STRING]\n14001=Registration (copy)\n");
    const std::wstring english = platform::Utf8ToWide(TermsetupHost::LanguageFile());
    CLanguage* language = CLanguage::GetInstance();
    language->SetLanguageFile(english);
    ASSERT_EQ(language->LanguageFile(), english);

    EXPECT_EQ(VORU_SetLangPath(platform::Utf8ToAnsi(file).c_str()), 1);
    EXPECT_EQ(language->LanguageFile(), platform::Utf8ToWide(file));
    EXPECT_EQ(termsetup::TermTextW(14001), L"Registration (copy)");
    // A null path, or one that cannot be opened, keeps the file and its texts.
    EXPECT_EQ(VORU_SetLangPath(nullptr), 1);
    EXPECT_EQ(VORU_SetLangPath("/no/such/language/file"), 1);
    EXPECT_EQ(language->LanguageFile(), platform::Utf8ToWide(file));
    EXPECT_EQ(termsetup::TermTextW(14001), L"Registration (copy)");
    language->SetLanguageFile(english);

    TermsetupHost host;
    ASSERT_TRUE(host.IsLoaded()) << host.LoadError();
    EXPECT_EQ(host.setLangPath(nullptr), 1);
    EXPECT_EQ(host.setLangPath("/no/such/language/file"), 1);
    TestTerminal terminal;
    ASSERT_TRUE(host.Prepare(terminal, 6, 23));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"VORU_SetLangPath", "VORU_IsEnableDll", "VORU_SetDevChannelNum",
                                                    "VORU_GetDisplayWidth", "VORU_GetDisplayHeight",
                                                    "VORU_IsLoadConfigFile", "VORU_SetConfigFunction",
                                                    "VORU_SetConfigFunctionEx"}));
    // The file callback is kept and never called; no exchange before a window.
    EXPECT_EQ(terminal.fileCalls, 0);
    EXPECT_TRUE(terminal.Exchanges().empty());
}

TEST(EntryPointsTest, StatusEntriesFromTheLanguageFile)
{
    const std::wstring file = platform::Utf8ToWide(TermsetupHost::LanguageFile());
    CLanguage::GetInstance()->SetLanguageFile(file);
    ASSERT_EQ(CLanguage::GetInstance()->LanguageFile(), file);
    const std::wstring caption = termsetup::TermTextW(14001);
    EXPECT_EQ(caption, L"Registration and link");
    EXPECT_EQ(termsetup::StatusEntry(termsetup::UM_CFG_GET_START, 0, caption, 9, 5, 3),
              L"[09:05:03]\r\nGet parameters[Registration and link] ......\r\n\r\n");
    EXPECT_EQ(termsetup::StatusEntry(termsetup::UM_CFG_GET_RESULT, 1, caption, 9, 5, 3),
              L"[09:05:03]\r\nGet parameters[Registration and link] succeeded\r\n");
    EXPECT_EQ(termsetup::StatusEntry(termsetup::UM_CFG_SET_RESULT, 0, L"", 23, 59, 59),
              L"[23:59:59]\r\nSet parameters[] failed\r\n");
}

} // namespace entry_points_tests
