// The plug-in's choice of language file, with a copy of the module in a
// private program folder whose "language" sub-folder the test writes.
#include "plugin/alarm/libpluginalarm_standard/tests/alarm_plugin_host.h"

#include "platform/code_page.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace host_language_test {
namespace {

// A language file as the program ships them: UTF-16LE with a byte order mark.
void WriteLanguageFile(const std::string& path, const std::wstring& name31004)
{
    const std::u16string text = platform::WideToUtf16(L"[STRING]\r\n31004=" + name31004 + L"\r\n");
    WriteFileBytes(path, std::string("\xFF\xFE", 2) +
                             std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}

class AlarmPluginLanguageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        const std::string folder = temp.File("plugin/alarm/libpluginalarm_standard");
        std::filesystem::create_directories(folder + "/language");
        std::filesystem::create_directories(temp.File("actions"));
        module = folder + "/libpluginalarm_standard.so";
        std::filesystem::copy_file(AlarmPluginHost::ProgramFolderModule(), module);
        WriteLanguageFile(folder + "/language/english", L"Overspeed");
        WriteLanguageFile(folder + "/language/deutsch", L"Geschwindigkeit");
    }

    // The name of alarm type 52 after the program's preparation with language.
    std::u16string NameAfterPreparing(const std::wstring& language)
    {
        AlarmPluginHost host;
        if (!host.Load(module))
            return u"(not loaded)";
        if (!host.Prepare(language, platform::Utf8ToWide(temp.File("actions") + "/")))
            return u"(not prepared)";
        _tagAlarmTypeName name{};
        if (host.FindAlarmShield(52, &name) != 1)
            return u"(not found)";
        return name.szName;
    }

    TempFolder temp{"pluginalarm-language"};
    std::string module;
};

TEST_F(AlarmPluginLanguageTest, NamedFileElseEnglish)
{
    EXPECT_EQ(NameAfterPreparing(L"deutsch"), u"Geschwindigkeit");
    EXPECT_EQ(NameAfterPreparing(L"klingon"), u"Overspeed");
    // The name stays inside the language folder.
    EXPECT_EQ(NameAfterPreparing(L"../language/deutsch"), u"Overspeed");
    EXPECT_EQ(NameAfterPreparing(L""), u"Overspeed");
}

TEST_F(AlarmPluginLanguageTest, LanguageBeforeModuleHandleChangesNothing)
{
    AlarmPluginHost host;
    ASSERT_TRUE(host.Load(module));
    EXPECT_EQ(host.SetLangPath(L"deutsch"), 1);
    ASSERT_EQ(host.SetAlarmActionFilePath(platform::Utf8ToWide(temp.File("actions") + "/").c_str()), 0);
    ASSERT_EQ(host.Initialize(), 0);
    _tagAlarmTypeName name{};
    ASSERT_EQ(host.FindAlarmShield(52, &name), 1);
    EXPECT_EQ(std::u16string(name.szName), u"") << "no language file was chosen";
}

} // namespace
} // namespace host_language_test
