#include "libdeskbase/settings/library_objects.h"

#include "controls/skin/path_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace library_objects_test {

namespace {

const std::vector<std::string> kExpectedOrder = {
    "CMgrConfig", "CLangMgr", "CConfigPelquinINI", "CVehicleBaseMgr", "CVMgrDevice", "CLIENT_LAYOUT",
    "CONFIG", "MAP", "CMgrAppInfo", "CGPSAddreeParseManager", "CSvrVer", "CVersionsMgr", "LANGUAGE",
    "LANG", "COUNT", "NAME", "CVehiChangeRecorder", "CFactoryDevice", "CFactoryVehicle", "CPathManager",
};

std::vector<std::string> Order()
{
    int count = 0;
    const char* const* names = deskbase::LibraryObjectOrder(&count);
    return std::vector<std::string>(names, names + count);
}

int g_unloadPipe = -1;
void WriteUnloadedName(const char* name)
{
    const std::string line = std::string(name) + "\n";
    [[maybe_unused]] ssize_t n = write(g_unloadPipe, line.data(), line.size());
}

} // namespace

TEST(LibraryObjects, AllAreBuiltInOrderBeforeAnyCallerRuns)
{
    EXPECT_EQ(Order(), kExpectedOrder);
    EXPECT_EQ(deskbase::LibraryObjectsBuilt(), static_cast<int>(kExpectedOrder.size()));
    // Objects the constructors set up are already in place.
    EXPECT_FALSE(CStaticObject<CMgrConfig>::GetInstance()->GetAppPath().empty());
    EXPECT_FALSE(CStaticObject<CVersionsMgr>::GetInstance()->GetFilePath().empty());
}

TEST(LibraryObjects, HoldersAnswerTheAddressOfTheirOneInstance)
{
    EXPECT_EQ(CStaticObject<CMgrConfig>::GetInstance(), &CStaticObject<CMgrConfig>::m_Instance);
    EXPECT_EQ(CStaticObject<CLangMgr>::GetInstance(), &CStaticObject<CLangMgr>::m_Instance);
    EXPECT_EQ(CStaticObject<CConfigPelquinINI>::GetInstance(),
              &CStaticObject<CConfigPelquinINI>::m_Instance);
    EXPECT_EQ(CStaticObject<CMgrAppInfo>::GetInstance(), &CStaticObject<CMgrAppInfo>::m_Instance);
    EXPECT_EQ(CStaticObject<CSvrVer>::GetInstance(), &CStaticObject<CSvrVer>::m_Instance);
    EXPECT_EQ(CStaticObject<CVersionsMgr>::GetInstance(), &CStaticObject<CVersionsMgr>::m_Instance);

    // A holder copy copies nothing.
    CStaticObject<CSvrVer> a;
    CStaticObject<CSvrVer> b;
    EXPECT_EQ(&(a = b), &a);
}

TEST(LibraryObjects, TextsHoldTheirNames)
{
    EXPECT_EQ(g_strSectionClientLayout, L"CLIENT_LAYOUT");
    EXPECT_EQ(g_strSectionConfig, L"CONFIG");
    EXPECT_EQ(g_strSectionMap, L"MAP");
    EXPECT_EQ(g_strLangSection, L"LANGUAGE");
    EXPECT_EQ(g_strLangKey, L"LANG");
    EXPECT_EQ(g_strLangCount, L"COUNT");
    EXPECT_EQ(g_strLangName, L"NAME");
}

TEST(LibraryObjects, UnloadDestroysThemInReverseOrder)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process's exit destroys the objects as an unload does.
        close(fds[0]);
        g_unloadPipe = fds[1];
        deskbase::SetUnloadObserver(&WriteUnloadedName);
        std::exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<std::string> unloaded;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        unloaded.push_back(text.substr(start, end - start));
    const std::vector<std::string> reversed(kExpectedOrder.rbegin(), kExpectedOrder.rend());
    EXPECT_EQ(unloaded, reversed);
}

} // namespace library_objects_test
