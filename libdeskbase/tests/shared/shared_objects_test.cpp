// The program and a plug-in that both link libdeskbase.so share its objects.
#include "libdeskbase/settings/library_objects.h"

#include "controls/skin/path_manager.h"
#include "platform/program_paths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

// Lets a unique_ptr own the dlopen handle, so a reset or the end of a test closes the plug-in.
struct DlCloser {
    void operator()(void* handle) const
    {
        if (handle)
            dlclose(handle);
    }
};

class SharedObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = platform::ProgramDir() + "libdeskbase_test_plugin.so";
        // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL
        // keeps the plug-in's symbols from serving libraries loaded afterwards.
        m_plugin.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
        ASSERT_TRUE(m_plugin) << path << ": " << dlerror();
        instance = Symbol<void* (*)(int)>("DeskbaseTestPlugin_Instance");
        setServerVersion = Symbol<void (*)(int)>("DeskbaseTestPlugin_SetServerVersion");
        setEditionMask = Symbol<void (*)(int)>("DeskbaseTestPlugin_SetEditionMask");
        serverVersion = Symbol<int (*)()>("DeskbaseTestPlugin_ServerVersion");
        pathManager = Symbol<void* (*)()>("DeskbaseTestPlugin_PathManager");
        // dlsym gives null for a name it does not find, so a missing export stops the set-up here,
        // before a test calls through it.
        ASSERT_TRUE(instance && setServerVersion && setEditionMask && serverVersion && pathManager);
    }

    template <class F>
    F Symbol(const char* name)
    {
        return reinterpret_cast<F>(dlsym(m_plugin.get(), name));
    }

    std::unique_ptr<void, DlCloser> m_plugin;
    // These point into the plug-in's code and are valid only while m_plugin holds it open; after a
    // reset, SetUp must look them up again.
    void* (*instance)(int) = nullptr;
    void (*setServerVersion)(int) = nullptr;
    void (*setEditionMask)(int) = nullptr;
    int (*serverVersion)() = nullptr;
    void* (*pathManager)() = nullptr;
};

} // namespace

TEST_F(SharedObjects, PluginSeesTheProgramsInstances)
{
    // The position in this array is the number passed to the plug-in's instance(), so the order
    // must match the plug-in's own; 6 is one past the end and gives null.
    const void* mine[] = {
        CStaticObject<CMgrConfig>::GetInstance(),  CStaticObject<CLangMgr>::GetInstance(),
        CStaticObject<CConfigPelquinINI>::GetInstance(), CStaticObject<CMgrAppInfo>::GetInstance(),
        CStaticObject<CSvrVer>::GetInstance(),     CStaticObject<CVersionsMgr>::GetInstance(),
    };
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(mine[i], nullptr) << i;
        EXPECT_EQ(instance(i), mine[i]) << i;
    }
    EXPECT_EQ(instance(6), nullptr);
}

TEST_F(SharedObjects, ASettingChangedOnOneSideIsSeenOnTheOther)
{
    CSvrVer* ver = CStaticObject<CSvrVer>::GetInstance();
    // The object is shared by the whole program, so the old value is put back at the end for the
    // tests that follow.
    const int before = ver->GetSvrVer();
    setServerVersion(2);
    EXPECT_TRUE(ver->IsSvrVerV7());
    ver->SetSvrVer(1);
    EXPECT_EQ(serverVersion(), 1);
    ver->SetSvrVer(before);

    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    const int mask = versions->GetVersionValue();
    setEditionMask(0x8);
    EXPECT_EQ(versions->GetVersionValue(), 0x8);
    // 0x8 has only bit 3 set, and IsVersions(3) answers 1 for it.
    EXPECT_EQ(versions->IsVersions(3), 1);
    versions->SetVersionValue(mask);
}

TEST_F(SharedObjects, AddressesStayTheSameAfterReloadingThePlugin)
{
    void* first = instance(2);
    // Closing the plug-in leaves the objects alone, because the program itself links the library
    // that holds them.
    m_plugin.reset();
    SetUp();
    EXPECT_EQ(instance(2), first);
    EXPECT_EQ(CStaticObject<CConfigPelquinINI>::GetInstance(), first);
}

TEST_F(SharedObjects, ControlsObjectsStayOnePerModule)
{
    // The theme folders of the controls library are each module's own.
    EXPECT_NE(pathManager(), nullptr);
    EXPECT_NE(pathManager(), CPathManager::GetInstance());
}

TEST(SharedLibraryObjects, AllWereBuiltWhenTheLibraryLoaded)
{
    int count = 0;
    const char* const* intended = deskbase::LibraryObjectOrder(&count);
    EXPECT_GT(count, 0);
    EXPECT_EQ(deskbase::LibraryObjectsBuilt(), count);
    int built = 0;
    const char* const* log = deskbase::LibraryConstructionLog(&built);
    // An equal count is required first, as the loop reads both name lists up to count.
    ASSERT_EQ(built, count);
    for (int i = 0; i < count; ++i)
        EXPECT_STREQ(log[i], intended[i]) << i;
}

TEST(SharedLibraryObjects, SettingsReadAsZeroBeforeTheStoreRegistersItsItems)
{
    // No host set-up has run in this program.
    CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();
    // The store is one object for the whole program, so these reads hold only as long as no
    // earlier test here has called its Init.
    for (int id : {1, 37, 103, 128})
        EXPECT_EQ(store->ReadIniInt(id), 0) << id;
    EXPECT_TRUE(store->ReadIniStr(22).empty());
}
