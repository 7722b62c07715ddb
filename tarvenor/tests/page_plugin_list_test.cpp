// The page plug-in host against real modules: the test plug-ins laid out in a
// private plug-in root, loaded in the file system's listing order.
#include "libdeskbase/settings/lang_mgr.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/shell/plugins/plugin_report_entity.h"
#include "tarvenor/tests/page_plugin_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace page_plugin_list_test {
namespace {

using page_plugin_test_support::IsResident;
using page_plugin_test_support::ListedOrder;
using page_plugin_test_support::PageRoot;

// The names carry the prefix and the extension that the list asks of a module, so the number alone
// tells them apart.
std::string Module(int n) { return "libclientplugin_m" + std::to_string(n) + ".so"; }

// Names are gathered in index order, so comparing the result checks the indices as well as the set
// of modules.
std::vector<std::string> LoadedNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < CPagePluginList::GetCount(); ++i)
        names.push_back(platform::WideToUtf8(CPagePluginList::GetName(i)));
    return names;
}

class PagePluginListTest : public testing::Test {
protected:
    // The list is static and outlives a test. It is emptied here, before the fixture's plug-in
    // root is destroyed, so no module stays loaded from a folder that is going away and the next
    // test starts with none.
    void TearDown() override { CPagePluginList::Destroy(); }

    PageRoot plugins;
};

TEST_F(PagePluginListTest, WithoutAPluginFolderTheListIsEmptyAndQueriesAnswerNothing)
{
    EXPECT_EQ(CPagePluginList::GetCount(), 0);
    EXPECT_EQ(CPagePluginList::GetPlugin(0), nullptr);

    CPagePluginList::LoadFrom(plugins.Root() + L"missing/");
    EXPECT_EQ(CPagePluginList::GetCount(), 0);
    EXPECT_EQ(CPagePluginList::GetPlugin(0), nullptr);
    EXPECT_EQ(CPagePluginList::GetName(0), L"");
    // The prefilled text shows that a query for a missing index leaves the buffer alone and does
    // not even empty it.
    char16_t caption[8] = u"keep";
    CPagePluginList::GetButtonCaption(0, caption, 8);
    EXPECT_EQ(std::u16string(caption), u"keep");
}

// Folders are listed in the file system's order; ten loaded stop the listing
// before the next folder, but a folder already begun is loaded whole.
TEST_F(PagePluginListTest, ListingStopsOnceTenAreLoadedAfterFinishingTheFolderAndIndicesFollowTheListing)
{
    // The folders are made first and their listing order is read back, since the file system
    // decides it. Modules are then placed by position in that order, not by folder number.
    for (int n = 0; n < 12; ++n)
        std::filesystem::create_directories(plugins.Folder("libclientplugin_f" + std::to_string(n)));
    const std::vector<std::string> folders = ListedOrder(plugins.RootPath());
    ASSERT_EQ(folders.size(), 12u);
    // Nine single folders first, then one with three, then two more singles.
    int module = 0;
    // After these nine folders the count is nine, still below ten, so the next folder is begun.
    // Its three modules bring the count to twelve, and the listing stops before the last two
    // folders.
    for (int i = 0; i < 9; ++i)
        plugins.Place(folders[i], "test", Module(module++));
    for (int i = 0; i < 3; ++i)
        plugins.Place(folders[9], "test", Module(module++));
    plugins.Place(folders[10], "test", Module(module++));
    plugins.Place(folders[11], "test", Module(module++));

    CPagePluginList::LoadFrom(plugins.Root());

    std::vector<std::string> expected;
    for (int i = 0; i < 9; ++i)
        expected.push_back(ListedOrder(plugins.Folder(folders[i])).at(0));
    // The order inside the folder of three is also the file system's, so it is read back and not
    // assumed.
    for (const std::string& name : ListedOrder(plugins.Folder(folders[9])))
        expected.push_back(name);
    ASSERT_EQ(CPagePluginList::GetCount(), 12);
    EXPECT_EQ(LoadedNames(), expected);
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(CPagePluginList::GetPlugin(i), nullptr) << i;
    EXPECT_EQ(CPagePluginList::GetPlugin(12), nullptr);
    EXPECT_EQ(CPagePluginList::GetPlugin(-1), nullptr);
    // Modules 0 to 8 are the singles, 9 to 11 the three, and 12 and 13 lie past the stop. A loaded
    // module would have logged CP_SetMoudle, so an empty log shows that it was never loaded.
    EXPECT_TRUE(plugins.CallsOf(Module(12)).empty()) << "folder past the stop was loaded";
    EXPECT_TRUE(plugins.CallsOf(Module(13)).empty()) << "folder past the stop was loaded";
}

TEST_F(PagePluginListTest, OnlyPluginFoldersAndModulesWithCPInitializeAreLoaded)
{
    // Each entry differs from a loadable module in one point: the entry point is missing, the file
    // name lacks the prefix, the extension is wrong, the module name belongs to a folder, or the
    // containing folder has another prefix. The bare module shows that CP_Initialize alone is
    // enough.
    plugins.Place("libclientplugin_a", "no_init", "libclientplugin_noinit.so");
    plugins.Place("libclientplugin_a", "only_init", "libclientplugin_bare.so");
    plugins.Place("libclientplugin_a", "test", "libclientplugin_full.so");
    plugins.Place("libclientplugin_a", "test", "other_name.so");
    plugins.Place("libclientplugin_a", "test", "libclientplugin_notmodule.txt");
    std::filesystem::create_directories(plugins.Folder("libclientplugin_a/libclientplugin_dir.so"));
    plugins.Place("otherplugin_b", "test", "libclientplugin_elsewhere.so");
    plugins.Place("libclientplugin_c", "test", "libclientplugin_c.so");
    // A file at the root is no plug-in folder.
    std::filesystem::copy_file(std::string(TEST_PAGE_PLUGIN_DIR) + "libclientplugin_test.so",
                               plugins.RootPath() + "libclientplugin_file.so");

    CPagePluginList::LoadFrom(plugins.Root());

    std::vector<std::string> names = LoadedNames();
    // The listing order is not fixed, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"libclientplugin_bare.so", "libclientplugin_c.so",
                                               "libclientplugin_full.so"}));
    // Finding out that CP_Initialize is missing takes opening the module, so it has to be closed
    // again. This variant does export CP_SetMoudle, so its empty log shows that it was refused
    // before being told anything.
    EXPECT_FALSE(IsResident(plugins.Folder("libclientplugin_a/libclientplugin_noinit.so")));
    EXPECT_TRUE(plugins.CallsOf("libclientplugin_noinit.so").empty());
}

TEST_F(PagePluginListTest, LoadingTellsModuleAndLanguageOnlyAndDestroyFinishesAndUnloadsEach)
{
    const std::string full = plugins.Place("libclientplugin_a", "test", "libclientplugin_one.so");
    CPagePluginList::LoadFrom(plugins.Root());
    ASSERT_EQ(CPagePluginList::GetCount(), 1);
    // CP_SetLangPath takes a narrow string, so the expected path goes through the same kind of
    // conversion.
    const std::string language =
        platform::WideToAnsi(CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangFile());
    // CP_Initialize waits for the pane.
    EXPECT_EQ(plugins.CallsOf("libclientplugin_one.so"),
              (std::vector<std::string>{"CP_SetMoudle own", "CP_SetLangPath " + language}));
    EXPECT_TRUE(IsResident(full));

    CPagePluginList::Destroy();
    EXPECT_EQ(CPagePluginList::GetCount(), 0);
    EXPECT_EQ(CPagePluginList::GetPlugin(0), nullptr);
    // CP_UnInitialize is called on unloading even though CP_Initialize never was, so a plug-in
    // must cope with that.
    EXPECT_EQ(plugins.CallsOf("libclientplugin_one.so").back(), "CP_UnInitialize");
    EXPECT_FALSE(IsResident(full));
    CPagePluginList::Destroy(); // nothing left: no effect
}

TEST_F(PagePluginListTest, ButtonTextsComeFromThePluginCutToTheBufferAndMissingEntriesWriteNothing)
{
    plugins.Place("libclientplugin_a", "test", "libclientplugin_full.so");
    plugins.Place("libclientplugin_b", "only_init", "libclientplugin_bare.so");
    CPagePluginList::LoadFrom(plugins.Root());
    ASSERT_EQ(CPagePluginList::GetCount(), 2);
    // Either folder may be listed first, so the indices are found by name.
    const int full = CPagePluginList::GetName(0) == L"libclientplugin_full.so" ? 0 : 1;
    const int bare = 1 - full;

    char16_t text[CPagePluginList::kTextChars] = {};
    CPagePluginList::GetButtonCaption(full, text, CPagePluginList::kTextChars);
    EXPECT_EQ(std::u16string(text), u"Caption libclientplugin_full.so");
    CPagePluginList::GetButtonNormalImage(full, text, CPagePluginList::kTextChars);
    EXPECT_EQ(std::u16string(text), u"normal_libclientplugin_full.so.png");
    CPagePluginList::GetButtonOverImage(full, text, CPagePluginList::kTextChars);
    EXPECT_EQ(std::u16string(text), u"over_libclientplugin_full.so.png");
    // Cut to the buffer, ended within it even when the plug-in leaves no end.
    char16_t small[6] = {};
    // Six units hold five characters and the closing zero, so "Caption" becomes "Capti".
    CPagePluginList::GetButtonCaption(full, small, 6);
    EXPECT_EQ(std::u16string(small), u"Capti");
    // This entry point of the test plug-in fills the buffer to the brim: it writes "over_l" into
    // the six units and no zero. The host must put the end into the sixth, which leaves "over_".
    // The x filling would expose a missing end, and the zero in the last place keeps the
    // comparison inside the array.
    std::fill(std::begin(text), std::end(text), u'x');
    text[CPagePluginList::kTextChars - 1] = 0;
    CPagePluginList::GetButtonOverImage(full, text, 6);
    EXPECT_EQ(std::u16string(text), u"over_");

    std::u16string kept = u"kept";
    std::copy_n(kept.c_str(), kept.size() + 1, text);
    // The bare module lacks this entry point and index 7 is past the two loaded; both leave the
    // text as it was.
    CPagePluginList::GetButtonCaption(bare, text, CPagePluginList::kTextChars);
    CPagePluginList::GetButtonOverImage(7, text, CPagePluginList::kTextChars);
    EXPECT_EQ(std::u16string(text), u"kept");
    CPluginReportEntity* entity = CPagePluginList::GetPlugin(bare);
    ASSERT_NE(entity, nullptr);
    // The entity itself reports a missing entry point with 1, while the list's text functions show
    // it only by the untouched buffer.
    EXPECT_EQ(entity->GetButtonCaption(text, CPagePluginList::kTextChars), 1);
    EXPECT_EQ(entity->MoveWnd(nullptr), 1);
    EXPECT_EQ(entity->SetURL(L"x", 0), 1);
    EXPECT_EQ(entity->UnInitialize(), 1);
}

TEST(PluginReportEntity, AModuleThatDoesNotLoadOrLacksCPInitializeFailsAndStaysUnloaded)
{
    PageRoot plugins;
    CPluginReportEntity entity;
    EXPECT_EQ(entity.LoadPlugin(plugins.Root() + L"nothing.so"), 1);
    EXPECT_FALSE(entity.IsLoaded());
    const std::string noInit = plugins.Place("x", "no_init", "libclientplugin_noinit.so");
    // The same entity is tried again after a failed load, so a failure must leave it ready for
    // another attempt.
    EXPECT_EQ(entity.LoadPlugin(platform::Utf8ToWide(noInit)), 1);
    EXPECT_FALSE(entity.IsLoaded());
    // Calls on an entity without a module return 1, so callers need not ask IsLoaded first.
    EXPECT_EQ(entity.Initialize(), 1);
    EXPECT_EQ(entity.SetModule(), 1);
    EXPECT_FALSE(IsResident(noInit));
}

} // namespace
} // namespace page_plugin_list_test
