// The alarm plug-in host against real modules: the test plug-ins laid out in
// a private plug-in root, and the real plug-in of the program folder.
#include "platform/dyn_lib.h"
#include "tarvenor/shell/plugins/alarm_plugin_files.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/plugins/plugin_alarm_entity.h"
#include "tarvenor/tests/alarm_test_support.h"

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace alarm_plugin_host_test {
namespace {

using alarm_test_support::MakeAlarm;
using alarm_test_support::PluginRoot;

// The full test modules log this text in "SetLangPath english", so the expected call lists change
// with it.
const std::wstring kLanguage = L"english";
// The value passes through to the plug-ins as it stands, closing slash included; the first test
// compares it in "SetAlarmActionFilePath /user/AlarmAction/".
const std::wstring kActions = L"/user/AlarmAction/";

// Whether the module at path is mapped in the process now.
using plugin_root_support::IsResident;

// The calls one module logged, without its file name.
std::vector<std::string> CallsOf(const std::vector<std::string>& lines, const std::string& file)
{
    std::vector<std::string> calls;
    for (const std::string& line : lines) {
        // The space belongs to the match, so a file name that is only the beginning of another one
        // finds nothing, and position 0 keeps rfind from searching further into the line.
        // "libpluginalarm_alpha.so Initialize" gives "Initialize".
        if (line.rfind(file + " ", 0) == 0)
            calls.push_back(line.substr(file.size() + 1));
    }
    return calls;
}

// Takes the text up to its first zero, or the whole array when it holds none, so an unterminated
// name is not read past its end.
std::wstring NameText(const _tagAlarmNameText& name)
{
    const char16_t* end = std::find(std::begin(name.szName), std::end(name.szName), u'\0');
    return platform::Utf16ToWide(std::u16string(name.szName, end));
}

// The tests place their modules first and call Load afterwards. mgr is declared after plugins and
// is therefore destroyed before it, while the plug-in root object still exists.
class AlarmPluginHostTest : public testing::Test {
protected:
    void Load() { mgr.LoadFrom(plugins.Root(), kLanguage, kActions); }

    PluginRoot plugins;
    CAlarmPluginMgr mgr;
};

// The folders are chosen against the file names: alpha lies in folder _z and beta in folder _a. A
// host that kept its plug-ins in folder order would list beta first and fail the name check.
TEST_F(AlarmPluginHostTest, EveryModuleOfEveryPluginFolderIsPreparedInTheProgramsOrderAndKeptByFileName)
{
    plugins.Place("libpluginalarm_z", "alpha");
    plugins.Place("libpluginalarm_a", "beta");
    plugins.Place("libpluginalarm_a", "only_init");
    Load();
    EXPECT_EQ(mgr.GetPluginNames(), (std::vector<std::wstring>{L"libpluginalarm_alpha.so", L"libpluginalarm_beta.so",
                                                               L"libpluginalarm_only_init.so"}));
    // The order is part of the check: module, language and action folder are set before Initialize
    // runs. The word "own" is the module's verdict that the handle it received is really its own.
    const std::vector<std::string> prepared{"SetModule own", "SetLangPath english",
                                            "SetAlarmActionFilePath /user/AlarmAction/", "Initialize"};
    EXPECT_EQ(CallsOf(plugins.Calls(), "libpluginalarm_alpha.so"), prepared);
    EXPECT_EQ(CallsOf(plugins.Calls(), "libpluginalarm_beta.so"), prepared);
    // This variant exports PA_Initialize alone, so the three setting calls before it must be
    // passed over without stopping the load.
    EXPECT_EQ(CallsOf(plugins.Calls(), "libpluginalarm_only_init.so"), std::vector<std::string>{"Initialize"});

    // Drops the lines of the loading, so what follows holds the calls of UnloadAll alone.
    plugins.ClearCalls();
    mgr.UnloadAll();
    EXPECT_TRUE(mgr.GetPluginNames().empty());
    std::vector<std::string> unloaded;
    for (const std::string& line : plugins.Calls())
        unloaded.push_back(line);
    // Whole lines are compared here and not those of one module, which also fixes the order
    // between modules: alpha finishes before beta. only_init has no PA_UnInitialize and leaves no
    // line.
    EXPECT_EQ(unloaded, (std::vector<std::string>{"libpluginalarm_alpha.so UnInitialize",
                                                  "libpluginalarm_beta.so UnInitialize"}));
    // Some C libraries keep a module mapped after dlclose, so the mapping is looked at only where
    // closing really unmaps.
    if (platform::DynLib::UnloadsOnClose()) {
        EXPECT_FALSE(IsResident(plugins.RootPath() + "libpluginalarm_z/libpluginalarm_alpha.so"));
    }
}

// Six candidates are laid out and one may survive: beta, whose folder merely has a name that also
// looks like a module.
TEST_F(AlarmPluginHostTest, OnlyPluginFoldersAndPluginModulesAreLoaded)
{
    plugins.Place("other_folder", "alpha");                                   // not a plug-in folder
    plugins.Place("libpluginalarm_x", "alpha", "libpluginalarm_alpha.so.bak"); // not a module name
    // The folder fits the module pattern by name, so only its being a directory keeps it out. The
    // alpha inside lies one level too deep to be found.
    plugins.Place("libpluginalarm_x/libpluginalarm_dir.so", "alpha");          // a folder named like a module
    plugins.Place("libpluginalarm_x", "no_init");                              // no PA_Initialize
    plugins.Place("libpluginalarm_folder.so", "beta");                         // a plug-in folder all the same
    // Opening a file creates no folder, so this relies on libpluginalarm_x being there from the
    // Place calls above. The temporary stream closes at the end of the statement, so the text is
    // written before Load.
    std::ofstream(plugins.RootPath() + "libpluginalarm_x/libpluginalarm_junk.so") << "not a module";
    Load();
    EXPECT_EQ(mgr.GetPluginNames(), std::vector<std::wstring>{L"libpluginalarm_beta.so"});
    EXPECT_TRUE(CallsOf(plugins.Calls(), "libpluginalarm_alpha.so").empty());
    // Bound and dropped before any call.
    EXPECT_TRUE(CallsOf(plugins.Calls(), "libpluginalarm_no_init.so").empty());
    if (platform::DynLib::UnloadsOnClose()) {
        EXPECT_FALSE(IsResident(plugins.RootPath() + "libpluginalarm_x/libpluginalarm_no_init.so"));
    }
}

// Two folders hold a module of the same file name. The second is still initialized, then finished
// and closed at once, because the file name is the key under which a plug-in is kept.
TEST_F(AlarmPluginHostTest, ASecondModuleOfAKeptNameIsFinishedAtOnceAndGetsNoCalls)
{
    const std::string first = plugins.Place("libpluginalarm_1", "alpha");
    const std::string second = plugins.Place("libpluginalarm_2", "alpha");
    Load();
    ASSERT_EQ(mgr.GetPluginNames(), std::vector<std::wstring>{L"libpluginalarm_alpha.so"});
    // The log lines carry the file name without its folder, so the calls of both copies come
    // together in this one list.
    const std::vector<std::string> calls = CallsOf(plugins.Calls(), "libpluginalarm_alpha.so");
    // Two starts and one finish leave one copy running. The finish must also be the last line,
    // which shows that the rejected copy gets nothing after it.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Initialize"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "UnInitialize"), 1);
    EXPECT_EQ(calls.back(), "UnInitialize");
    if (platform::DynLib::UnloadsOnClose()) {
        // Only the full paths tell the two copies apart, so these two checks show which one stayed
        // mapped.
        EXPECT_TRUE(IsResident(first));
        EXPECT_FALSE(IsResident(second));
    }
    // The kept one is the first folder's module.
    const _tagGPSVehicleAlarm alarm = MakeAlarm("D1", "id-1", 11);
    CPluginAlarmEntity* plugin = mgr.FindPlugin(alarm);
    // An ASSERT, because the next line dereferences the pointer. alpha accepts type 11, so a
    // plug-in is expected.
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->ModulePath(), platform::Utf8ToWide(first));
}

// Works on the entity without the manager, to pin down what it answers when an entry point is
// missing from the loaded module.
TEST_F(AlarmPluginHostTest, APluginWithOnlyInitializeLoadsAndGivesTheFixedAnswers)
{
    const std::string path = plugins.Place("libpluginalarm_x", "only_init");
    CPluginAlarmEntity entity;
    ASSERT_EQ(entity.LoadPlugin(platform::Utf8ToWide(path)), 0);
    const _tagGPSVehicleAlarm alarm = MakeAlarm("D1", "id-1", 11);
    _tagArmActionLink link{};
    bool called = false;
    // The lambda captures nothing, so it converts to the plain function pointer of the callback;
    // the flag to set travels through the user pointer.
    const auto onName = [](void* user, const _tagAlarmTypeName*) { *static_cast<bool*>(user) = true; };
    EXPECT_EQ(entity.Initialize(), 0);
    // The entries of a braced list are evaluated from top to bottom, so the calls run in this
    // order. The three questions (IsShowAlarm, GetAlarmHandle, FindAlarmShield) answer 0 without
    // an entry point, the remaining calls 1. UnInitialize in the middle does not disturb the later
    // rows, as the module exports no such function.
    const struct {
        const char* what;
        int answer;
        int expected;
    } answers[] = {
        {"IsShowAlarm", entity.IsShowAlarm(alarm), 0},
        {"GetAlarmHandle", entity.GetAlarmHandle(alarm), 0},
        {"FindAlarmShield", entity.FindAlarmShield(11, nullptr), 0},
        {"SetModule", entity.SetModule(), 1},
        {"UnInitialize", entity.UnInitialize(), 1},
        {"SetLangPath", entity.SetLangPath(kLanguage), 1},
        {"SetAlarmActionFilePath", entity.SetAlarmActionFilePath(kActions), 1},
        {"FormatAlarmString", entity.FormatAlarmString(alarm, 1, nullptr, nullptr, 0), 1},
        {"GetAlarmLinkInfo", entity.GetAlarmLinkInfo(1, nullptr, nullptr), 1},
        {"GetDevAction", entity.GetDevAction(&link), 1},
        {"SetDevAction", entity.SetDevAction(1, &link), 1},
        {"GetDefultAction", entity.GetDefultAction(&link), 1},
        {"SetDefultAction", entity.SetDefultAction(&link), 1},
        {"UpdateAction", entity.UpdateAction(&link), 1},
        {"ReloadAlarmAction", entity.ReloadAlarmAction(), 1},
        {"GetAlarmShield", entity.GetAlarmShield(&called, onName), 1},
        {"AlarmProcess", entity.AlarmProcess(3, alarm), 1},
        {"AlarmPicUpload", entity.AlarmPicUpload(alarm), 1},
        {"SendMsg", entity.SendMsg(0, 0, 0), 1},
    };
    for (const auto& a : answers)
        EXPECT_EQ(a.answer, a.expected) << a.what;
    // GetAlarmShield got a valid callback but has no entry point to hand it to, so the callback
    // must not have run.
    EXPECT_FALSE(called) << "names no type";

    // Unloaded, even SetModule has no module to give.
    entity.Unload();
    // The same call gave 0 above while the module was loaded; 1 shows that the entry point was
    // forgotten with the module.
    EXPECT_EQ(entity.Initialize(), 1);
    EXPECT_EQ(entity.SetModule(), 1);

    // Without PA_Initialize nothing is kept.
    CPluginAlarmEntity noInit;
    // The file is a valid module with other entry points, yet the load must fail: PA_Initialize is
    // the one that may not be missing.
    EXPECT_EQ(noInit.LoadPlugin(platform::Utf8ToWide(plugins.Place("libpluginalarm_y", "no_init"))), 1);
    EXPECT_FALSE(noInit.IsLoaded());
    CPluginAlarmEntity missing;
    EXPECT_EQ(missing.LoadPlugin(plugins.Root() + L"libpluginalarm_none/libpluginalarm_none.so"), 1);
}

// The first plug-in by file name that accepts the alarm answers for it, and later ones are not
// asked to handle it even if they would accept it too.
TEST_F(AlarmPluginHostTest, EveryCallAboutOneAlarmGoesToTheFirstAcceptingPluginByFileName)
{
    // Folder order is the reverse of the file names' order.
    plugins.Place("libpluginalarm_b", "alpha");
    plugins.Place("libpluginalarm_a", "beta");
    Load();
    plugins.ClearCalls();

    // The handle column holds the code each module was built with, 9 for alpha and 12 for beta.
    // Type 11 is accepted by both, 400 by beta alone and 999 by neither.
    const struct {
        int16_t type;
        const wchar_t* name; // the accepting plug-in's name of the alarm
        int handle;
    } cases[] = {
        {11, L"alpha:11", 9},  // both take it: alpha sorts first
        {400, L"beta:400", 12}, // only beta
        {999, L"unchanged", 0}, // nobody
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const _tagGPSVehicleAlarm alarm = MakeAlarm("D1", "id-" + std::to_string(c.type), c.type, 0, 77);
        // The buffer starts out with a text of its own, so type 999 can show that the name is left
        // untouched when no plug-in takes the alarm. A zeroed buffer could not tell this from an
        // empty name. The zeroing before the copy supplies the terminator.
        _tagAlarmNameText name{};
        const std::u16string unchanged = u"unchanged";
        std::copy(unchanged.begin(), unchanged.end(), name.szName);
        char16_t description[260] = {};
        mgr.FormatAlarmString(alarm, 5, &name, description, 260);
        EXPECT_EQ(NameText(name), c.name);
        // PA_AlarmProcess of the test module returns 100 plus its own code, so 109 stands for
        // alpha and 112 for beta in the check below, and 0 for no plug-in.
        EXPECT_EQ(mgr.GetAlarmHandle(alarm), c.handle);
        // The processing reaches the plug-in the handling code came from.
        EXPECT_EQ(mgr.AlarmProcess(3, alarm), c.handle ? 100 + c.handle : 0);
        _tagArmActionLink link{};
        link.nAlarmType = c.type;
        // The manager's answer runs opposite to the plug-in's: PA_GetDevAction returns 0 on
        // success, while 1 is expected here. The plug-in writes its code into nReserve, which
        // proves who filled the link; for 999 it stays 0.
        EXPECT_EQ(mgr.GetDevAction(alarm, &link), c.handle ? 1 : 0);
        EXPECT_EQ(link.item.nReserve, c.handle);
    }
    // Accepting, formatting and reading an action are not logged by the test module, so two lines
    // per plug-in remain. beta has no line for 11, although it accepts that type. One
    // GetAlarmHandle line also shows that AlarmProcess did not ask for the code again.
    const std::vector<std::string> calls = plugins.Calls();
    EXPECT_EQ(CallsOf(calls, "libpluginalarm_alpha.so"),
              (std::vector<std::string>{"GetAlarmHandle 11", "AlarmProcess 3 11"}));
    EXPECT_EQ(CallsOf(calls, "libpluginalarm_beta.so"),
              (std::vector<std::string>{"GetAlarmHandle 400", "AlarmProcess 3 400"}));
}

// The accept_only module exports PA_Initialize and PA_IsShowAlarm and takes type 11 alone. It must
// still be found for that alarm.
TEST_F(AlarmPluginHostTest, APluginWithoutPAGetAlarmHandleGivesCodeZeroForTheAlarmsItTakes)
{
    plugins.Place("libpluginalarm_x", "accept_only");
    Load();
    const _tagGPSVehicleAlarm alarm = MakeAlarm("D1", "id-1", 11);
    EXPECT_NE(mgr.FindPlugin(alarm), nullptr);
    EXPECT_EQ(mgr.GetAlarmHandle(alarm), 0);
    // Here 1 is the entity's fixed answer for a missing PA_AlarmProcess; an alarm that no plug-in
    // takes gives 0 instead.
    EXPECT_EQ(mgr.AlarmProcess(3, alarm), 1);
}

// Unlike the calls about one alarm, these reach all loaded plug-ins, with only_init as the one
// that lacks the entry points.
TEST_F(AlarmPluginHostTest, ListAndSettingCallsGoToEveryPlugin)
{
    plugins.Place("libpluginalarm_b", "alpha");
    plugins.Place("libpluginalarm_a", "beta");
    plugins.Place("libpluginalarm_a", "only_init");
    Load();
    plugins.ClearCalls();

    std::vector<int> starts;
    // Only the number is copied out, because the test module builds the record on its stack and it
    // is gone after the callback.
    mgr.GetAlarmShield(&starts, [](void* user, const _tagAlarmTypeName* record) {
        static_cast<std::vector<int>*>(user)->push_back(record->nStartType);
    });
    EXPECT_EQ(std::count(starts.begin(), starts.end(), 11), 2) << "alpha's and beta's names";
    EXPECT_EQ(std::count(starts.begin(), starts.end(), 400), 1);

    _tagAlarmTypeName found{};
    // alpha comes first and does not know 400, so the search has to go on to beta after a 0.
    EXPECT_EQ(mgr.FindAlarmShield(400, &found), 1);
    EXPECT_EQ(found.nStartType, 400);
    // A null record is allowed when only the yes or no is wanted; here neither plug-in knows the
    // type.
    EXPECT_EQ(mgr.FindAlarmShield(12345, nullptr), 0);

    int items = 0;
    mgr.GetAlarmLinkInfo(7, &items, [](void* user, const _tagAlarmLinkInfo*) { ++*static_cast<int*>(user); });
    // alpha and beta report one record each, only_init none.
    EXPECT_EQ(items, 2);
    mgr.ReloadAlarmAction();
    // Neither plug-in accepts 999, yet both must log the upload: acceptance plays no part in this
    // call.
    EXPECT_EQ(mgr.AlarmPicUpload(MakeAlarm("D1", "id-1", 999)), 0);
    // The shield calls above are missing from the list because the test module does not log them.
    const std::vector<std::string> expected{"GetAlarmLinkInfo 7", "ReloadAlarmAction", "AlarmPicUpload 999"};
    EXPECT_EQ(CallsOf(plugins.Calls(), "libpluginalarm_alpha.so"), expected);
    EXPECT_EQ(CallsOf(plugins.Calls(), "libpluginalarm_beta.so"), expected);
}

TEST_F(AlarmPluginHostTest, AModuleBeyond259CharactersLoadsByItsWholePath)
{
    // A root deep down: the module's path is over 300 characters.
    std::string root = plugins.Temp().File("");
    // Three folder names of 100 characters with their slashes add 303 characters, while each
    // single name stays short enough for common file systems.
    for (char c : {'a', 'b', 'c'})
        root += std::string(100, c) + "/";
    const std::string folder = root + "libpluginalarm_long/";
    // Has to come before the copy, since copy_file creates no folders.
    std::filesystem::create_directories(folder);
    const std::string path = folder + "libpluginalarm_alpha.so";
    std::filesystem::copy_file(std::string(TEST_ALARM_PLUGIN_DIR) + "libpluginalarm_alpha.so", path);
    // Guards the test itself: with a shorter path it would pass without showing anything about
    // long ones.
    ASSERT_GT(path.size(), 300u);
    mgr.LoadFrom(platform::Utf8ToWide(root), kLanguage, kActions);
    ASSERT_EQ(mgr.GetPluginNames(), std::vector<std::wstring>{L"libpluginalarm_alpha.so"});
    // The stored path is compared in full, so one cut off at 259 characters would fail even if the
    // module had loaded.
    EXPECT_EQ(mgr.FindPlugin(MakeAlarm("D1", "id-1", 11))->ModulePath(), platform::Utf8ToWide(path));
}

// Letters must match in case, the prefix must stand at the very start and the suffix at the very
// end. Nothing is required between them, so "libpluginalarm_.so" is a module name, while
// "libpluginalarm.so" lacks the underscore and "libpluginalarm_x.so.1" does not end in the suffix.
TEST(AlarmPluginFiles, NamePatternsAreMatchedAsSpelt)
{
    const struct {
        const wchar_t* name;
        bool folder;
        bool module;
    } cases[] = {
        {L"libpluginalarm_x", true, false},      {L"libpluginalarm_", true, false},
        {L"libpluginalarm_x.so", true, true},    {L"libpluginalarm_.so", true, true},
        {L"LibPluginAlarm_x.so", false, false},  {L"libpluginalarm.so", false, false},
        {L"libpluginalarm_x.so.1", true, false}, {L"xlibpluginalarm_x.so", false, false},
    };
    for (const auto& c : cases) {
        // A name may fit both patterns, as "libpluginalarm_x.so" does, so the pattern alone does
        // not tell a folder from a module.
        EXPECT_EQ(MatchesNamePattern(c.name, L"libpluginalarm_", L""), c.folder) << c.name;
        EXPECT_EQ(MatchesNamePattern(c.name, L"libpluginalarm_", L".so"), c.module) << c.name;
    }
}

TEST(AlarmPluginRealModule, TheProgramFoldersPluginNamesAndFormatsAlarms)
{
    // The real plug-in gets a temporary action folder instead of the path in kActions. Declared
    // before mgr, it is destroyed after it.
    TempFolder actions("alarm-actions");
    CAlarmPluginMgr mgr;
    mgr.LoadFrom(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT), kLanguage,
                 platform::Utf8ToWide(actions.Path() + "/"));
    ASSERT_EQ(mgr.GetPluginNames(), std::vector<std::wstring>{L"libpluginalarm_standard.so"});
    int names = 0;
    mgr.GetAlarmShield(&names, [](void* user, const _tagAlarmTypeName*) { ++*static_cast<int*>(user); });
    // A lower bound only, so names may be added to the real plug-in without breaking the test.
    EXPECT_GT(names, 20);
    _tagAlarmTypeName speeding{};
    ASSERT_EQ(mgr.FindAlarmShield(11, &speeding), 1);
    EXPECT_EQ(speeding.nEndType, 61);
    // The name and its end flag (the plug-in writes byte 520 of the name
    // buffer); a device the model does not hold gets the short texts, whose
    // flag is 0 for type 17 and 1 for most others.
    for (const auto& [type, endFlag] : {std::pair<int16_t, int32_t>{17, 0}, {11, 1}}) {
        _tagAlarmNameText name{};
        // Neither expected flag is -1, so a flag the plug-in failed to write would be noticed,
        // also for type 17 where 0 is expected.
        name.nEndFlag = -1;
        char16_t description[260] = {};
        mgr.FormatAlarmString(MakeAlarm("D1", "id-1", type), -1, &name, description, 260);
        EXPECT_FALSE(NameText(name).empty()) << type;
        EXPECT_EQ(name.nEndFlag, endFlag) << type;
    }
    mgr.UnloadAll();
}

} // namespace
} // namespace alarm_plugin_host_test
