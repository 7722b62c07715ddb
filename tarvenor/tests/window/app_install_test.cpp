// The installed program in a folder nobody may write: it logs in against a
// loopback platform server and exits, as an ordinary user where one exists
// and as the test's own user, and everything it writes lands in the user's
// folders; so do the writes of its settings, regions and logo.
#include "base/module_path.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/system_name.h"
#include "platform/code_page.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"
#include "tarvenor/tests/window/installed_program.h"
#include "tarvenor/video/sound/play_wav.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using installed_program::RunProgram;
using installed_program::Snapshot;

constexpr uid_t kNobody = 65534;

std::string ReadFolderText(const fs::path& folder)
{
    std::string all;
    if (!fs::exists(folder))
        return all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

void ChownTree(const fs::path& root, uid_t uid)
{
    if (chown(root.c_str(), uid, uid) != 0 || !fs::is_directory(root))
        return;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        [[maybe_unused]] int ignored = lchown(entry.path().c_str(), uid, uid);
}

// The installed program with the user's folders under `folder`, set for the
// server's port: logs in as demo and exits. As nobody (where the test runs
// as root) the tree cannot be written; as the test's own user a write would
// succeed, so only the program's own care keeps the tree as it is.
struct ProgramRun {
    int status = -1;
    std::string logs;
    bool userFolder = false;
};

ProgramRun RunInstalled(const fs::path& program, const fs::path& folder, uint16_t port, bool asNobody)
{
    const fs::path xdg = folder / "xdg";
    const fs::path home = folder / "home";
    fs::create_directories(xdg / "orvex");
    fs::create_directories(home);
    std::ofstream(xdg / "orvex" / "config.ini") << "[CONFIG]\r\nDirPort=" << port << "\r\n";

    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + xdg.string(), "HOME=" + home.string(),
                                    "TARVENOR_TEST_PASSWORD=demo", "SDL_AUDIODRIVER=dummy", "NO_AT_BRIDGE=1",
                                    "GDK_BACKEND=x11", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent-tarvenor-bus"};
    if (const char* display = getenv("DISPLAY"))
        env.push_back(std::string("DISPLAY=") + display);
    std::vector<std::string> command = {(program / "tarvenor").string(), "--server", "127.0.0.1", "--user", "demo",
                                        "--password-env", "TARVENOR_TEST_PASSWORD", "--auto-login",
                                        "--exit-after-login"};
    if (asNobody) {
        // Nobody may read the display's key only from a copy.
        if (const char* xauth = getenv("XAUTHORITY")) {
            const fs::path copy = folder / "xauthority";
            fs::copy_file(xauth, copy);
            env.push_back("XAUTHORITY=" + copy.string());
            ChownTree(copy, kNobody);
        }
        ChownTree(xdg, kNobody);
        ChownTree(home, kNobody);
        command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    } else if (const char* xauth = getenv("XAUTHORITY")) {
        env.push_back(std::string("XAUTHORITY=") + xauth);
    }

    ProgramRun run;
    run.status = RunProgram(command, env, 120);
    run.logs = ReadFolderText(xdg / "orvex" / "Log");
    for (const auto& entry : fs::directory_iterator(xdg / "orvex"))
        run.userFolder = run.userFolder || entry.path().filename().string().rfind("demo_", 0) == 0;
    if (asNobody) {
        ChownTree(xdg, 0);
        ChownTree(home, 0);
    }
    return run;
}

// What the program writes after login and from its settings, done here
// against the installed folder: the folders of the login, a setting of a
// program-folder ini saved (the local alarm shield, setting 118) and the
// settings saved whole, the regions selected, the logo placement stored.
void WriteAsTheProgramDoes(const fs::path& program, const fs::path& folder)
{
    ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "xdg").c_str());
    ScopedEnv home("HOME", (folder / "home").c_str());
    CMgrConfig folders; // takes the user's folders from the environment now
    folders.SetAppPath(platform::Utf8ToWide(program.string() + "/"));
    CLangMgr languages;
    CMgrAppInfo appInfo;
    CConfigPelquinINI settings;
    CMgrLogo logo(&appInfo);
    CConfigSystemName systemName(&appInfo);
    CMgrConfig::Collaborators with;
    with.pLang = &languages;
    with.pAppInfo = &appInfo;
    with.pConfig = &settings;
    with.pLogo = &logo;
    with.pSystemName = &systemName;
    folders.Init(0, with);
    settings.Init();
    appInfo.SetLoginInfo(L"127.0.0.1", 6605, L"", L"demo", L"", L"127.0.0.1");
    folders.Init(1, with);

    CVMgrDeviceUserAlarmShield shield(&settings);
    shield.LoadLocalAlarmShield();
    shield.AddAlarmType(12, 3);
    EXPECT_EQ(shield.FindAlarmType(12), 1);
    settings.UpdateIniInt(INI_ID_NO_ALARM_NO_GPS, 1);
    settings.SaveINIToFile(nullptr);

    CAdministrativeRegion regions;
    CAdministrativeRegion::Sources from;
    from.folder = platform::Utf8ToWide((program / "AdministrativeRegion").string() + "/");
    from.selectionFolder = folders.GetUserCopyPath(L"AdministrativeRegion/");
    from.language = L"english";
    from.englishShown = true;
    regions.Init(from);
    EXPECT_EQ(regions.IsInitSuc(), 1);
    regions.AddSelCityID(0);

    logo.SetThemeLogoFolder(platform::Utf8ToWide((program / "Theme" / "Logo").string() + "/"));
    logo.SetUserThemeLogoIni(folders.GetUserCopyPath(L"Theme/Logo/logo.ini"));
    logo.SetLogoShowRect(1);
    EXPECT_EQ(logo.GetLogoShowRect(), 1);
}

// The alarm sound folder of the installed program holds a wave that the
// alarm sound player opens and starts.
void ExpectShippedAlarmSoundPlays(const fs::path& program)
{
    std::vector<fs::path> waves;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(program / "AlarmWav", error))
        if (entry.path().extension() == ".wav")
            waves.push_back(entry.path());
    ASSERT_FALSE(waves.empty()) << program / "AlarmWav";
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    CPlayWav player;
    for (const fs::path& wave : waves) {
        EXPECT_GT(fs::file_size(wave), 44u) << wave;
        EXPECT_EQ(player.Play(wnd::kNoTarget, platform::Utf8ToWide(wave.string())), 0u) << wave;
        EXPECT_NE(player.GetPlayingDevice(), 0u);
        player.Close();
    }
}

TEST(AppInstall, ReadOnlyInstalledProgramLogsInAndWritesOnlyIntoTheUsersFolders)
{
    const fs::path build = fs::path(GetModuleDir()).parent_path().parent_path();
    ASSERT_TRUE(fs::exists(build / "bin" / "tarvenor")) << build;
    TempFolder temp("tarvenor-install");
    const fs::path root = temp.Path();
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // The installed tree is read-only for everybody.
    const fs::path program = installed_program::InstallReadOnly(build, root / "prefix");
    ASSERT_FALSE(program.empty());
    const auto before = Snapshot(program);
    ExpectShippedAlarmSoundPlays(program);

    sim::SimOptions options;
    options.vehicles = 3;
    sim::PlatformSim platform(options);
    ASSERT_TRUE(platform.Start());

    // As an ordinary user where one exists (the test running as root), and
    // as the test's own user: as root nothing but the program stops a write.
    std::vector<bool> runs = {false};
    if (geteuid() == 0 && fs::exists("/usr/bin/setpriv"))
        runs.insert(runs.begin(), true);
    for (const bool asNobody : runs) {
        SCOPED_TRACE(asNobody ? "as nobody" : "as the test's user");
        const fs::path folder = root / (asNobody ? "nobody" : "self");
        const ProgramRun run = RunInstalled(program, folder, platform.DirectoryPort(), asNobody);
        EXPECT_EQ(run.status, 0);
        // Logged in and started the main window; the log says so, in the user's folder.
        EXPECT_NE(run.logs.find("CTarvenorApp::InitInstance()  8"), std::string::npos);
        EXPECT_NE(run.logs.find("CMelbrantDlg::OnInitDialog"), std::string::npos);
        EXPECT_TRUE(fs::exists(folder / "xdg" / "orvex" / "tarvenor.lock"));
        EXPECT_TRUE(run.userFolder);
        // The track files' folder of this server and user.
        EXPECT_TRUE(fs::is_directory(folder / "xdg" / "orvex" / "GPSData" / "127.0.0.1-demo"));
        // The program folder is exactly as installed.
        EXPECT_TRUE(Snapshot(program) == before);
        EXPECT_FALSE(fs::exists(program / "Log"));
    }

    // The writes the program makes from its windows, against the same tree.
    WriteAsTheProgramDoes(program, root / "writes");
    const auto after = Snapshot(program);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before);
    for (const auto& [path, entry] : after)
        if (!before.count(path))
            ADD_FAILURE() << "written into the program folder: " << path;
    // What was written is in the user's folder.
    const fs::path orvex = root / "writes" / "xdg" / "orvex";
    EXPECT_TRUE(fs::exists(orvex / "app.ini"));
    EXPECT_TRUE(fs::exists(orvex / "AdministrativeRegion" / "SelCityID"));
    EXPECT_TRUE(fs::exists(orvex / "Theme" / "Logo" / "logo.ini"));

    installed_program::MakeWritable(program);
}

} // namespace
