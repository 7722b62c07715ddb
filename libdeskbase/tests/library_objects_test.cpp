// The library's process-wide objects: the order in which they really are
// built (their construction log) and destroyed, against the library's
// start-up order; their
// holders and texts.
#include "libdeskbase/settings/library_objects.h"

#include "controls/skin/path_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace library_objects_test {

namespace {

// The library's start-up order: the objects built while it loads, in
// construction order, with their numbers in that order.
const std::vector<std::pair<int, std::string>> kStartUpOrder = {
    {1, "CAdministrativeRegion"}, {2, "CMgrConfig"}, {3, "CLangMgr"}, {4, "CConfigPelquinINI"},
    {5, "CVMgrMyMapInfomation"}, {6, "CVehicleBaseMgr"}, {7, "CVMgrDevice"}, {8, "CLIENT_LAYOUT"},
    {9, "CONFIG"}, {10, "MAP"}, {11, "CConfigSystemName"}, {12, "CMgrAppInfo"},
    {13, "CGPSAddreeParseManager"}, {14, "CSvrVer"}, {15, "CVersionsMgr"}, {16, "CGpsConvert"},
    {17, "CVMgrDeviceUserAlarmShield"}, {18, "CJuxaIOStatusStore"}, {19, "LANGUAGE"}, {20, "LANG"},
    {21, "COUNT"}, {22, "NAME"}, {23, "CLayoutMgr"}, {24, "CUserPrivilegeManger"},
    {25, "CUIManager"}, {26, "CUserMapConfig"}, {27, "CMgrLogo"}, {28, "CVehiChangeRecorder"},
    {29, "CFactoryDevice"}, {30, "CFactoryVehicle"}, {31, "CDevImgMgr"}, {32, "CPathManager"},
    {33, "CRequestTalkbackMgr"}, {34, "CTreeRootMgr"}, {35, "CGlobalFont"},
};

// The objects of that list this library builds while it loads (its own
// CGlobalFont is made on first use, since fonts need the toolkit started).
const std::vector<std::string> kBuiltHere = {
    "CUIManager", "CRequestTalkbackMgr",
    "CConfigSystemName", "CLayoutMgr", "CUserPrivilegeManger", "CMgrLogo",
    "CAdministrativeRegion",
    "CVMgrMyMapInfomation", "CGpsConvert", "CUserMapConfig",
    "CMgrConfig", "CLangMgr", "CConfigPelquinINI", "CVehicleBaseMgr", "CVMgrDevice", "CLIENT_LAYOUT",
    "CONFIG", "MAP", "CMgrAppInfo", "CGPSAddreeParseManager", "CSvrVer", "CVersionsMgr",
    "CVMgrDeviceUserAlarmShield", "CJuxaIOStatusStore", "LANGUAGE",
    "LANG", "COUNT", "NAME", "CVehiChangeRecorder", "CFactoryDevice", "CFactoryVehicle", "CDevImgMgr", "CPathManager", "CTreeRootMgr",
};

// The objects built here, in the start-up order.
std::vector<std::string> ExpectedOrder()
{
    std::vector<std::string> order;
    for (const auto& [number, name] : kStartUpOrder)
        if (std::find(kBuiltHere.begin(), kBuiltHere.end(), name) != kBuiltHere.end())
            order.push_back(name);
    return order;
}

// What the objects wrote into the construction log as they were built.
std::vector<std::string> Observed()
{
    int count = 0;
    const char* const* names = deskbase::LibraryConstructionLog(&count);
    return std::vector<std::string>(names, names + count);
}

std::vector<std::string> Intended()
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
    const std::vector<std::string> observed = Observed();
    // Every object the log names is one of the start-up order, met in rising number.
    int last = 0;
    for (const std::string& name : observed) {
        const auto it = std::find_if(kStartUpOrder.begin(), kStartUpOrder.end(), [&](const auto& e) { return e.second == name; });
        ASSERT_NE(it, kStartUpOrder.end()) << name << " is not an object of the start-up order";
        EXPECT_GT(it->first, last) << name << " was built after an object with a higher number";
        last = it->first;
    }
    EXPECT_EQ(observed, ExpectedOrder());
    EXPECT_EQ(deskbase::LibraryObjectsBuilt(), static_cast<int>(kBuiltHere.size()));
    EXPECT_EQ(Intended(), observed); // the library's own list says what happened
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
    const std::vector<std::string> expected = ExpectedOrder();
    EXPECT_EQ(unloaded, std::vector<std::string>(expected.rbegin(), expected.rend()));
    // The settings store goes after every object numbered
    // 5 to 35, then the language selection and the folders.
    const auto at = [&](const char* name) { return std::find(unloaded.begin(), unloaded.end(), name) - unloaded.begin(); };
    EXPECT_EQ(at("CConfigPelquinINI") + 1, at("CLangMgr"));
    EXPECT_EQ(at("CLangMgr") + 1, at("CMgrConfig"));
    EXPECT_EQ(at("CMgrConfig") + 1, at("CAdministrativeRegion"));
    EXPECT_EQ(at("CConfigPelquinINI"), static_cast<long>(unloaded.size()) - 4);
}

} // namespace library_objects_test
