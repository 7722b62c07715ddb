#include "controls/base/plugin_entity.h"

#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <unistd.h>

namespace {

// Libraries of the build's program folder, beside the tests' folder.
std::string BuiltLibrary(const std::string& name)
{
    const std::string path = platform::ProgramDir() + "../bin/" + name;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsMapped(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// Records the calls of the virtual operations and whether the file was still
// mapped when the exports were released.
class RecordingPlugin : public CPluginEntity {
public:
    explicit RecordingPlugin(const char* symbol) : m_symbol(symbol) {}
    ~RecordingPlugin() override { m_entry = nullptr; }

    std::vector<std::string> calls;
    std::string watched; // a file checked for being mapped at release
    void* Entry() const { return m_entry; }

protected:
    int ResolveExports() override
    {
        m_entry = Symbol(m_symbol);
        calls.push_back(m_entry ? "resolve" : "refuse");
        return m_entry ? 1 : 0;
    }
    int ReleaseExports() override
    {
        calls.push_back(!watched.empty() && IsMapped(watched) ? "release-mapped" : "release");
        m_entry = nullptr;
        return 7;
    }

private:
    const char* m_symbol;
    void* m_entry = nullptr;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(PluginEntity, EmptyHolderAndMissingFiles)
{
    RecordingPlugin plugin("AVDEC_Initialize");
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(plugin.ModulePath(), L"");
    EXPECT_EQ(plugin.Unload(), 7); // the exports are released even when nothing is loaded
    EXPECT_EQ(plugin.calls, Calls({"release"}));

    TempFolder temp;
    const std::wstring missing = platform::Utf8ToWide(temp.File("libmissing.so"));
    EXPECT_EQ(plugin.Load(missing), 0);
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(plugin.ModulePath(), missing);
    EXPECT_FALSE(plugin.LoadError().empty());

    // Not a shared object.
    const std::string text = temp.File("libtext.so");
    std::ofstream(text) << "not a library";
    EXPECT_EQ(plugin.Load(platform::Utf8ToWide(text)), 0);
    EXPECT_FALSE(plugin.IsLoaded());

    // A bare name is a file of the working folder, never a search of the
    // system's library folders.
    EXPECT_EQ(plugin.Load(L"libc.so.6"), 0);
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(plugin.calls, Calls({"release", "release", "release", "release"}));
}

TEST(PluginEntity, LoadsResolvesAndFreesBeforeEveryReload)
{
    const std::string path = BuiltLibrary("libframedec.so");
    if (path.empty())
        GTEST_SKIP() << "libframedec.so is not built beside the tests";
    const std::wstring wide = platform::Utf8ToWide(path);
    {
        RecordingPlugin plugin("AVDEC_Initialize");
        plugin.watched = path;
        EXPECT_EQ(plugin.Load(wide), 1);
        EXPECT_TRUE(plugin.IsLoaded());
        EXPECT_NE(plugin.Entry(), nullptr);
        EXPECT_TRUE(IsMapped(path));

        // The same path again: the old module is freed before the new load.
        EXPECT_EQ(plugin.Load(wide), 1);
        EXPECT_EQ(plugin.calls, Calls({"release", "resolve", "release", "resolve"}));

        EXPECT_EQ(plugin.Unload(), 7);
        EXPECT_FALSE(plugin.IsLoaded());
        EXPECT_EQ(plugin.Entry(), nullptr);
        EXPECT_FALSE(IsMapped(path));
        EXPECT_EQ(plugin.ModulePath(), wide); // kept after unloading

        // Loaded but refused by the holder: the module stays loaded.
        RecordingPlugin refusing("NO_SUCH_ENTRY");
        EXPECT_EQ(refusing.Load(wide), 0);
        EXPECT_TRUE(refusing.IsLoaded());
        EXPECT_EQ(refusing.calls, Calls({"release", "refuse"}));

        // The destructor frees the module.
        plugin.Load(wide);
    }
    EXPECT_FALSE(IsMapped(path));
}

TEST(PluginEntity, DependenciesComeFromThePluginsOwnFolder)
{
    const std::string path = BuiltLibrary("libsvrlink.so");
    if (path.empty())
        GTEST_SKIP() << "libsvrlink.so is not built beside the tests";
    const std::string dependency = path.substr(0, path.rfind('/') + 1) + "libmedialink.so";
    RecordingPlugin plugin("SVRLINK_Initialize");
    ASSERT_EQ(plugin.Load(platform::Utf8ToWide(path)), 1) << plugin.LoadError();
    EXPECT_TRUE(IsMapped(dependency));
    plugin.Unload();
    EXPECT_FALSE(IsMapped(path));
}
