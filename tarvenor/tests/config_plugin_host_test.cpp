// The configuration plug-in host against real modules: the test plug-ins laid
// out in a private plug-in root, the real terminal setup plug-in of the
// program folder, and the key messages the application hands to the plug-in
// on screen.
#include "controls/base/plugin_files.h"
#include "platform/code_page.h"
#include "platform/dyn_lib.h"
#include "tarvenor/shell/plugins/config_plugin_filter.h"
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"
#include "tarvenor/tests/plugin_root_support.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <wx/event.h>

#include <filesystem>
#include <sstream>

namespace config_plugin_host_test {
namespace {

namespace fs = std::filesystem;

using plugin_root_support::IsResident;

// A plug-in root with test modules libconfig_<module>.so copied into it, and
// their call log.
class ConfigPluginRoot : public plugin_root_support::ModuleRoot {
public:
    // With these arguments Place("libconfig_a", "alpha") puts libconfig_alpha.so into the folder
    // libconfig_a of the root; a third argument to Place gives the copy another file name.
    ConfigPluginRoot() : ModuleRoot("config-plugins", "TEST_CONFIG_PLUGIN_LOG", TEST_CONFIG_PLUGIN_DIR, "libconfig_") {}
};

class ConfigPluginHostTest : public testing::Test {
protected:
    // The order of the two members matters: they are destroyed in reverse, so the manager and its
    // modules go before the folder they were loaded from.
    ConfigPluginRoot plugins;
    CPluginDeviceConfigMgr mgr;
};

TEST_F(ConfigPluginHostTest, LoadsModulesOfThePatternAndRefusesThoseWithoutSetConfigFunction)
{
    plugins.Place("libconfig_a", "alpha");
    const std::string refused = plugins.Place("libconfig_b", "no_set");
    plugins.Place("libconfig_c", "only_set");
    plugins.Place("other", "zeta");                          // not a plug-in folder
    plugins.Place("libconfig_c", "zeta", "zeta.so");          // not a module name
    plugins.Place("libconfig_c", "zeta", "libconfig_zeta.dll");
    // Both names fit the pattern, so the content decides: a file that is no module and a directory
    // with a module's name are passed over without stopping the load of the others.
    WriteFileBytes(plugins.RootPath() + "libconfig_c/libconfig_junk.so", "not a module");
    fs::create_directories(plugins.RootPath() + "libconfig_c/libconfig_dir.so");
    mgr.LoadFrom(plugins.Root());
    EXPECT_EQ(mgr.GetPluginNames(),
              (std::vector<std::string>{"libconfig_alpha.so", "libconfig_only_set.so"}));
    // Closing a module does not remove it from memory on all platforms, so the check is made only
    // where it can tell something.
    if (platform::DynLib::UnloadsOnClose()) {
        EXPECT_FALSE(IsResident(refused)) << "a module without VORU_SetConfigFunction is unloaded";
    }
    EXPECT_EQ(mgr.GetDefaultEntity(), nullptr);

    mgr.UnloadAll();
    EXPECT_TRUE(mgr.GetPluginNames().empty());
}

TEST_F(ConfigPluginHostTest, ChoosesByFileNameOrderThenTheDefaultPlugin)
{
    // alpha takes protocol 7; generic (the default) takes 7 and 9; zeta takes 9.
    plugins.Place("libconfig_z", "alpha");
    // The folders are named in the opposite order to the files. If the host sorted by folder,
    // generic would be asked before alpha and protocol 7 would go to the wrong plug-in.
    plugins.Place("libconfig_y", "generic");
    plugins.Place("libconfig_x", "zeta");
    mgr.LoadFrom(plugins.Root());
    ASSERT_EQ(mgr.GetPluginNames().size(), 3u);
    CPluginDeviceConfigEntity* generic = mgr.GetDefaultEntity();
    ASSERT_NE(generic, nullptr);
    CPluginDeviceConfigEntity* alpha = mgr.FindEntityForDevice(7, 0, 0);
    ASSERT_NE(alpha, nullptr);
    EXPECT_NE(alpha, generic) << "alpha sorts before the default plug-in";
    EXPECT_EQ(mgr.FindEntityForDevice(9, 0, 0), generic) << "the default plug-in sorts before zeta";
    EXPECT_EQ(mgr.FindEntityForDevice(3, 0, 0), generic) << "nobody takes 3";
    EXPECT_EQ(mgr.FindEntityForDevice(7, 0, 1), generic) << "nobody takes mode 1";
    // Each plug-in was asked in map order until one took the device.
    plugins.ClearCalls();
    mgr.FindEntityForDevice(9, 23, 0);
    EXPECT_EQ(plugins.CallsOf("libconfig_alpha.so"), std::vector<std::string>{"VORU_IsEnableDll 9 23 0"});
    EXPECT_EQ(plugins.CallsOf("libconfig_generic.so"), std::vector<std::string>{"VORU_IsEnableDll 9 23 0"});
    EXPECT_TRUE(plugins.CallsOf("libconfig_zeta.so").empty());
}

TEST_F(ConfigPluginHostTest, WithoutDefaultPluginOrFoldersADeviceGetsNone)
{
    // A default plug-in's name in other letter case is loaded but is no default.
    plugins.Place("libconfig_g", "generic", "libconfig_Generic.so");
    mgr.LoadFrom(plugins.Root());
    EXPECT_EQ(mgr.GetPluginNames(), std::vector<std::string>{"libconfig_Generic.so"});
    EXPECT_EQ(mgr.GetDefaultEntity(), nullptr);
    // The renamed module still answers for the protocols it takes. It only loses the role of
    // fallback, so protocol 3, which it declines, ends with no plug-in.
    EXPECT_NE(mgr.FindEntityForDevice(9, 0, 0), nullptr);
    EXPECT_EQ(mgr.FindEntityForDevice(3, 0, 0), nullptr);

    CPluginDeviceConfigMgr empty;
    empty.LoadFrom(plugins.Root() + L"missing/");
    EXPECT_TRUE(empty.GetPluginNames().empty());
    EXPECT_EQ(empty.FindEntityForDevice(9, 0, 0), nullptr);
}

TEST_F(ConfigPluginHostTest, ASecondModuleOfAKeptNameIsUnloaded)
{
    plugins.Place("libconfig_a", "alpha");
    // This is the zeta module under alpha's file name. Plug-ins are kept by file name, so the two
    // collide and the one from the earlier folder wins. Protocol 7 being found and 9 not shows
    // which of them stayed.
    const std::string second = plugins.Place("libconfig_b", "zeta", "libconfig_alpha.so");
    mgr.LoadFrom(plugins.Root());
    EXPECT_EQ(mgr.GetPluginNames(), std::vector<std::string>{"libconfig_alpha.so"});
    EXPECT_NE(mgr.FindEntityForDevice(7, 0, 0), nullptr) << "the first folder's module is kept";
    EXPECT_EQ(mgr.FindEntityForDevice(9, 0, 0), nullptr) << "the second is never asked";
    if (platform::DynLib::UnloadsOnClose()) {
        EXPECT_FALSE(IsResident(second));
    }
}

TEST_F(ConfigPluginHostTest, ModulesOthersCanChangeAreNotLoaded)
{
    plugins.Place("libconfig_a", "alpha");
    plugins.Place("libconfig_b", "generic");
    const std::string zeta = plugins.Place("libconfig_c", "zeta");
    // One case loosens the folder and the other the module file itself; either is enough to keep
    // the plug-in out.
    fs::permissions(plugins.RootPath() + "libconfig_b", fs::perms::others_write, fs::perm_options::add);
    fs::permissions(zeta, fs::perms::group_write, fs::perm_options::add);
    mgr.LoadFrom(plugins.Root());
    EXPECT_EQ(mgr.GetPluginNames(), std::vector<std::string>{"libconfig_alpha.so"});

    // A relative root names nothing the operator controls.
    CPluginDeviceConfigMgr relative;
    const fs::path working = fs::current_path();
    // The working folder is moved to the root so that the relative path really leads to loadable
    // modules; the empty result then comes from the path being relative. The old folder is
    // restored before the checks because it belongs to the whole process.
    fs::current_path(plugins.RootPath());
    relative.LoadFrom(L"./");
    fs::current_path(working);
    EXPECT_TRUE(relative.GetPluginNames().empty());
    EXPECT_FALSE(IsPathOwnedSafely(plugins.RootPath() + "libconfig_b"));
    EXPECT_TRUE(IsPathOwnedSafely(plugins.RootPath() + "libconfig_a"));
    EXPECT_FALSE(IsPathOwnedSafely(plugins.RootPath() + "missing"));
}

TEST_F(ConfigPluginHostTest, WrappersForwardOrGiveTheirFixedAnswers)
{
    plugins.Place("libconfig_a", "alpha");
    fs::create_directories(plugins.RootPath() + "libconfig_a/language");
    plugins.Place("libconfig_b", "only_set");
    mgr.LoadFrom(plugins.Root());
    // The language file of the plug-in's own folder ("english" when the
    // current language has none), in the legacy code page.
    const std::vector<std::string> loadCalls = plugins.CallsOf("libconfig_alpha.so");
    ASSERT_EQ(loadCalls.size(), 1u);
    EXPECT_EQ(loadCalls[0], "VORU_SetLangPath " + plugins.RootPath() + "libconfig_a/language/english");

    CPluginDeviceConfigEntity* full = mgr.FindEntityForDevice(7, 0, 0);
    ASSERT_NE(full, nullptr);
    plugins.ClearCalls();
    int window = 0;
    // The pointer is passed through untouched and logged in decimal, where 0x1234 appears as 4660.
    full->SetConfigFunction(nullptr, nullptr, reinterpret_cast<void*>(0x1234));
    full->SetConfigFunctionEx(nullptr, 77);
    EXPECT_EQ(full->IsLoadConfigFile(), 7);
    EXPECT_EQ(full->GetDisplayWidth(), 640);
    EXPECT_EQ(full->GetDisplayHeight(), 480);
    EXPECT_EQ(full->DisplayConfig(&window, L"x"), nullptr);
    EXPECT_EQ(full->ActivePage(), 5);
    EXPECT_EQ(full->SaveLocalCfgFile(L"/tmp/a.cfg", 1), 3);
    EXPECT_EQ(full->SaveLocalCfgFileAll(L"/tmp/b.cfg", 0), 4);
    EXPECT_EQ(full->SetDevChannelNum(4), 1);
    EXPECT_EQ(full->SetDevType(200), 1);
    EXPECT_TRUE(full->HasSetUserType());
    // Only some functions of the test module write to its log. The answers 7, 640, 480 and 5 are
    // therefore checked by value alone, and the list shows that arguments and order of the logged
    // calls arrive unchanged.
    EXPECT_EQ(plugins.CallsOf("libconfig_alpha.so"),
              (std::vector<std::string>{"VORU_SetConfigFunction 4660", "VORU_SetConfigFunctionEx 77",
                                        "VORU_DisplayConfig parent x", "VORU_SaveLocalCfgFile /tmp/a.cfg 1",
                                        "VORU_SaveLocalCfgFileAll /tmp/b.cfg 0", "VORU_SetDevChannelNum 4",
                                        "VORU_SetDevType 200"}));

    // The plug-in with VORU_SetConfigFunction alone: every other wrapper answers 0.
    CPluginDeviceConfigMgr onlySet;
    plugins.ClearCalls();
    // The first manager still has this module loaded; removing the file only keeps the second
    // manager from finding it, so that only_set is left by itself.
    fs::remove(plugins.RootPath() + "libconfig_a/libconfig_alpha.so");
    onlySet.LoadFrom(plugins.Root());
    ASSERT_EQ(onlySet.GetPluginNames(), std::vector<std::string>{"libconfig_only_set.so"});
    EXPECT_EQ(onlySet.FindEntityForDevice(0, 0, 0), nullptr) << "a missing VORU_IsEnableDll takes nothing";
    // Both managers let go of their modules first, so that the entity below is the one holder of
    // the module it loads. Load returns 0 on success.
    onlySet.UnloadAll();
    mgr.UnloadAll();
    CPluginDeviceConfigEntity bare;
    ASSERT_EQ(bare.Load(plugins.Root() + L"libconfig_b/libconfig_only_set.so"), 0);
    ASSERT_TRUE(bare.IsLoaded());
    MSG message{};
    // Escape is a key the alpha plug-in does consume, so an answer of 0 shows that the function is
    // missing and not that the key was of no interest.
    message.wParam = voru::kVkEscape;
    EXPECT_EQ(bare.IsLoadConfigFile(), 0);
    EXPECT_EQ(bare.GetDisplayWidth(), 0);
    EXPECT_EQ(bare.GetDisplayHeight(), 0);
    EXPECT_EQ(bare.SetLangPath(L"/x"), 0);
    EXPECT_EQ(bare.DisplayConfig(&window, L""), nullptr);
    EXPECT_EQ(bare.DllPreTranslateMessage(&message), 0);
    EXPECT_EQ(bare.ActivePage(), 0);
    EXPECT_EQ(bare.SaveLocalCfgFile(L"/x", 0), 0);
    EXPECT_EQ(bare.SaveLocalCfgFileAll(L"/x", 0), 0);
    EXPECT_EQ(bare.SetDevChannelNum(2), 0);
    EXPECT_EQ(bare.SetDevType(1), 0);
    EXPECT_EQ(bare.IsEnableDll(0, 0, 0), 0);
    EXPECT_FALSE(bare.HasSetUserType());
    bare.SetConfigFunctionEx(nullptr, 1); // nothing to call
    // The empty log shows that none of the calls above ended up in the one function this module
    // has. The call after it does, with a null pointer logged as 0.
    EXPECT_EQ(plugins.CallsOf("libconfig_only_set.so"), std::vector<std::string>{});
    bare.SetConfigFunction(nullptr, nullptr, nullptr);
    EXPECT_EQ(plugins.CallsOf("libconfig_only_set.so"), std::vector<std::string>{"VORU_SetConfigFunction 0"});
}

TEST_F(ConfigPluginHostTest, OnlyTheActivePluginSeesTheApplicationsKeys)
{
    plugins.Place("libconfig_a", "alpha");
    // The key filter takes no manager and works on the shared instance, so this test loads its
    // plug-in there and leaves the fixture's own manager empty.
    CPluginDeviceConfigMgr* shared = CPluginDeviceConfigMgr::GetInstance();
    shared->LoadFrom(plugins.Root());
    CPluginDeviceConfigEntity* alpha = shared->FindEntityForDevice(7, 0, 0);
    ASSERT_NE(alpha, nullptr);

    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    wxKeyEvent enterUp(wxEVT_KEY_UP);
    enterUp.m_keyCode = WXK_RETURN;
    wxKeyEvent escapeDown(wxEVT_KEY_DOWN);
    escapeDown.m_keyCode = WXK_ESCAPE;
    // The hook event becomes a key-down message and the key-up event a key-up message, with the
    // virtual key codes 27 and 13. The plain key-down event gives no message; otherwise one press
    // would reach the plug-in twice.
    const std::optional<MSG> down = ConfigPluginMessageOf(escape);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->message, voru::kWmKeyDown);
    EXPECT_EQ(down->wParam, 27u);
    const std::optional<MSG> up = ConfigPluginMessageOf(enterUp);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->message, voru::kWmKeyUp);
    EXPECT_EQ(up->wParam, 13u);
    EXPECT_FALSE(ConfigPluginMessageOf(escapeDown)) << "the window's first look at a key is the hook";

    plugins.ClearCalls();
    EXPECT_FALSE(PreTranslateForConfigPlugin(escape)) << "no plug-in on screen";
    EXPECT_TRUE(plugins.CallsOf("libconfig_alpha.so").empty());
    shared->SetActiveEntity(alpha);
    // The result is the plug-in's own answer: alpha consumes Escape but not Enter, and the log
    // below shows that both were handed over.
    EXPECT_TRUE(PreTranslateForConfigPlugin(escape));
    EXPECT_FALSE(PreTranslateForConfigPlugin(enterUp));
    EXPECT_EQ(plugins.CallsOf("libconfig_alpha.so"),
              (std::vector<std::string>{"VORU_DllPreTranslateMessage 256 27", "VORU_DllPreTranslateMessage 257 13"}));
    // The active entity belongs to the manager, so it is cleared before the instance is destroyed.
    // Destroying it here also keeps the loaded modules and the active plug-in from leaking into
    // later tests.
    shared->SetActiveEntity(nullptr);
    EXPECT_FALSE(PreTranslateForConfigPlugin(escape));
    CPluginDeviceConfigMgr::DestroyInstance();
}

TEST_F(ConfigPluginHostTest, LoadsTheRealTerminalSetupPlugin)
{
    mgr.LoadFrom(platform::Utf8ToWide(REAL_CONFIG_PLUGIN_ROOT));
    const std::vector<std::string> names = mgr.GetPluginNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "libconfig_termsetup.so"), names.end());
    CPluginDeviceConfigEntity* termsetup = mgr.FindEntityForDevice(6, 23, 0);
    ASSERT_NE(termsetup, nullptr);
    // Changing the mode or the protocol alone is enough to be turned down. A null result also
    // means that this root offers no default plug-in, since one would have been returned instead.
    EXPECT_EQ(mgr.FindEntityForDevice(6, 23, 1), nullptr);
    EXPECT_EQ(mgr.FindEntityForDevice(5, 23, 0), nullptr);
    EXPECT_EQ(termsetup->GetDisplayWidth(), 1000);
    EXPECT_EQ(termsetup->GetDisplayHeight(), 600);
    EXPECT_EQ(termsetup->IsLoadConfigFile(), 0);
    // The wrapper hands back the plug-in's verdict: 16 channels are refused with 0 and 4 are
    // accepted with 1. The zeros further down are the fixed answer for functions the module does
    // not export.
    EXPECT_EQ(termsetup->SetDevChannelNum(16), 0);
    EXPECT_EQ(termsetup->SetDevChannelNum(4), 1);
    EXPECT_EQ(termsetup->SetDevType(1), 0) << "not provided by the terminal setup plug-in";
    EXPECT_EQ(termsetup->SaveLocalCfgFileAll(L"/x", 0), 0);
}

} // namespace
} // namespace config_plugin_host_test
