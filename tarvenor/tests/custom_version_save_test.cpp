// The edition page's OK through the running manager's own files: the user's
// copy is written, the program's file never, and the general edition is not
// undone by a shipped file at the next start.
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version_rules.h"
#include "tarvenor/shell/settings/custom/versions_save.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace custom_version_save_test {
namespace {

std::wstring Wide(const std::string& s) { return std::filesystem::path(s).wstring(); }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CustomVersionSaveToUserCopy, WritesTheCopyAndTheGeneralEditionStaysGeneralAtTheNextStart)
{
    struct Case {
        const char* shipped; // the program folder's Versions.ini, null: none
        bool copyKept;       // the general edition leaves a copy of zeros
    };
    const Case cases[] = {{"[VERSIONS]\r\nClient=8\r\n", true}, {nullptr, false}};
    for (const Case& c : cases) {
        TempFolder program;
        TempFolder user;
        const std::string programFile = program.File("Versions.ini");
        const std::string userFile = user.File("Versions.ini");
        if (c.shipped)
            std::ofstream(programFile, std::ios::binary) << c.shipped;
        CVersionsMgr running(Wide(programFile), Wide(userFile));

        CDlgCustomVersionRules rules;
        rules.SelectEdition(3); // bit 3
        rules.SelectSubEdition(2); // data 1
        ASSERT_TRUE(custom_version::SaveToUserCopy(rules, running));
        const CVersionsMgr written(Wide(programFile), Wide(userFile));
        EXPECT_EQ(written.GetVersionValue(), 8);
        EXPECT_EQ(written.GetSubVersionValue(), 2);

        rules.SelectEdition(0); // the general edition
        ASSERT_TRUE(custom_version::SaveToUserCopy(rules, running));
        const CVersionsMgr nextStart(Wide(programFile), Wide(userFile));
        EXPECT_EQ(nextStart.GetVersionValue(), 0) << (c.shipped ? "shipped" : "none");
        EXPECT_EQ(nextStart.GetSubVersionValue(), 0);
        EXPECT_EQ(std::filesystem::exists(userFile), c.copyKept);
        if (c.shipped)
            EXPECT_EQ(ReadFile(programFile), c.shipped) << "the program folder's file is never written";
        else
            EXPECT_FALSE(std::filesystem::exists(programFile));
    }

    // No selection: nothing applied, nothing written.
    TempFolder user;
    CVersionsMgr running(Wide(user.File("Versions.ini")));
    running.SetVersionValue(32);
    CDlgCustomVersionRules none;
    none.SelectEdition(99);
    EXPECT_FALSE(custom_version::SaveToUserCopy(none, running));
    EXPECT_EQ(running.GetVersionValue(), 32);
    EXPECT_FALSE(std::filesystem::exists(user.File("Versions.ini")));
}

} // namespace
} // namespace custom_version_save_test
