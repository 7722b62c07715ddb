// The host's set-up calls, in their order, against the objects built at load.
// The objects take the user's folders when the library loads, so the checks
// run in a fresh copy of this program whose configuration and home folders
// point into a temporary folder.
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"

#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const char kChildMark[] = "DESKBASE_HOST_SETUP_CHILD";
const char kChildMarkSetting[] = "DESKBASE_HOST_SETUP_CHILD=1";

} // namespace

// Runs only inside the copy started by the test below.
TEST(HostSetUpChild, Run)
{
    if (!std::getenv(kChildMark))
        GTEST_SKIP() << "runs in the copy started by HostSetUp.StepsInOrder";

    CMgrConfig* config = CStaticObject<CMgrConfig>::GetInstance();
    CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();
    CLangMgr* lang = CStaticObject<CLangMgr>::GetInstance();

    // Before the store registers its items every setting reads as 0.
    EXPECT_EQ(store->ReadIniInt(INI_ID_DIR_PORT), 0);

    config->Init(0);
    EXPECT_TRUE(std::filesystem::is_directory(platform::WideToUtf8(config->GetAppDataPath())));
    store->Init();
    // Registered ids answer with their values (no file holds one here).
    EXPECT_EQ(store->ReadIniInt(INI_ID_DIR_PORT), 6605);
    EXPECT_EQ(store->ReadIniInt(INI_ID_WEB_PORT), 80);
    std::wstring mainLanguage;
    lang->ReadLanguage(mainLanguage);
    EXPECT_FALSE(mainLanguage.empty());

    // The holders did not move.
    EXPECT_EQ(CStaticObject<CMgrConfig>::GetInstance(), config);
    EXPECT_EQ(CStaticObject<CConfigPelquinINI>::GetInstance(), store);
    EXPECT_EQ(CStaticObject<CLangMgr>::GetInstance(), lang);
}

TEST(HostSetUp, StepsInOrder)
{
    TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string configHome = temp.File("config");
    const std::string home = temp.File("home");
    std::filesystem::create_directories(configHome);
    std::filesystem::create_directories(home);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("HOME=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + configHome);
    env.push_back("HOME=" + home);
    env.push_back(kChildMarkSetting);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string program = platform::ProgramPath();
    std::string filter = "--gtest_filter=HostSetUpChild.Run";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the set-up steps failed in the copy; its output is above";
    // Everything the steps made stayed inside the temporary folder.
    EXPECT_TRUE(std::filesystem::is_directory(configHome + "/orvex"));
}
