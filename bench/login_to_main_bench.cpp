// Time from pressing Enter in the login window to the main window shown, for
// a fleet of 20,000 vehicles with 40,000 devices, against the same login,
// downloads and model load run without windows the way the terminal client
// does (the same task runner, no toolkit); and the program's resident memory
// after login. Each side runs in its own process against one loopback
// platform server, so neither finds the other's model; the figures are
// medians of three rounds, each running both ways.
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "controls/combos/mru_combo_box.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/program_paths.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/shell/login/login_plan.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/tasks/task_runner.h"
#include "tools/platform-sim/platform_sim.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "bench/bench_timing.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kVehicles = 20000;
constexpr int kDevicesPerVehicle = 2;
const int kRounds = bench::Rounds(3);
constexpr double kTargetRatio = 1.2;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void WritePort(int port)
{
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(INI_ID_DIR_PORT, port);
}

void Pump(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        Pump(2);
    }
    return true;
}

// Notes when the Enter key press reaches the program. The key simulator
// prepares for tens of milliseconds before it sends the key, and that time is
// neither the operator's nor the program's.
class EnterArrival : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (!m_seen && (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) &&
            static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_RETURN) {
            m_seen = true;
            m_at = Clock::now();
        }
        return Event_Skip;
    }
    bool Seen() const { return m_seen; }
    Clock::time_point At() const { return m_at; }

private:
    bool m_seen = false;
    Clock::time_point m_at;
};

// The terminal way: login through the exports, then the five downloads on
// the task runner into the model.
int RunTerminal(int port, const std::string& out)
{
    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    SVRLINK_Initialize(0);
    SVRLINK_MCStartWork();
    static std::atomic<int> loginCode{-1};
    static std::atomic<int> finished{-1};
    const auto start = Clock::now();
    SVRLINK_RegLoginMsg(nullptr, [](int code, void*) {
        if (code != 2)
            loginCode = code;
    });
    SVRLINK_LoginDirSvr("127.0.0.1", port, "", "demo", "demo", 1);
    while (loginCode.load() < 0 && Clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (loginCode.load() != 0)
        return 2;
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(SVRLINK_GetSvrVersion());
    CStaticObject<CMgrAppInfo>::GetInstance()->SetLoginInfo(L"127.0.0.1", static_cast<uint16_t>(port), L"", L"demo",
                                                           L"demo", L"127.0.0.1");
    CTaskRunner runner;
    QueueLoginPlan(runner, 0, [](int32_t failures, intptr_t) { finished = failures; });
    while (finished.load() < 0 && Clock::now() - start < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double ms = Ms(Clock::now() - start);
    runner.SetFinishCallback(0, nullptr);
    if (finished.load() != 0)
        return 3;
    std::ofstream(out) << ms << " " << bench::RssKiB() << "\n";
    SVRLINK_RegLoginMsg(nullptr, nullptr);
    SVRLINK_LogoutDirSvr();
    return 0;
}

// The program's way: the login window, Enter, the downloads, the main window.
int RunWindow(int port, const std::string& out)
{
    auto* app = new CTarvenorApp;
    wxApp::SetInstance(app);
    int argc = 1;
    char name[] = "login_to_main_bench";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv))
        return 4;
    app->StartUp();
    WritePort(port);
    Clock::time_point enterAt;
    app->SetLoginRunner([&enterAt](CTarvenorApp&) {
        auto* login = new CDlgLogin(nullptr);
        login->Show();
        Pump(50);
        login->GetUserCombo()->SetWindowText("demo");
        login->GetServerCombo()->SetWindowText("127.0.0.1");
        login->GetPasswordEdit()->ChangeValue("demo");
        login->GetPasswordEdit()->SetFocus();
        PumpUntil([login] { return wxWindow::FindFocus() == login->GetPasswordEdit(); }, 2000);
        EnterArrival arrival;
        wxEvtHandler::AddFilter(&arrival);
        const Clock::time_point pressAt = Clock::now();
        wxUIActionSimulator keys;
        keys.Char(WXK_RETURN);
        PumpUntil([&arrival] { return arrival.Seen(); }, 2000);
        wxEvtHandler::RemoveFilter(&arrival);
        enterAt = arrival.Seen() ? arrival.At() : pressAt;
        PumpUntil([login] { return !login->IsShown(); }, 120000);
        const bool ok = login->GetReturnCode() == 1;
        login->Destroy();
        return ok;
    });
    const bool started = app->RunLoginAndMainWindow();
    CMelbrantDlg* main = app->GetMainWindow();
    const bool shown = started && main && PumpUntil([main] { return main->IsShown(); }, 10000);
    if (!shown)
        return 5;
    const double ms = Ms(Clock::now() - enterAt);
    std::ofstream(out) << ms << " " << bench::RssKiB() << "\n";
    // Leave the server as the terminal way does, so the next run finds it idle.
    SVRLINK_LogoutDirSvr();
    return 0;
}

int RunChild(const std::string& self, const std::string& mode, int port, const std::string& out)
{
    std::vector<std::string> args{self, "--child", mode, std::to_string(port), out};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadResult(const std::string& path, double& ms, double& rss)
{
    std::ifstream in(path);
    return static_cast<bool>(in >> ms >> rss);
}

struct Measure {
    double ms = 0;
    double rss = 0; // KiB
};

double Median(std::vector<Measure> runs, double Measure::*field)
{
    std::sort(runs.begin(), runs.end(), [field](const Measure& a, const Measure& b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--child") {
        const int port = std::atoi(argv[3]);
        const std::string mode = argv[2];
        const int rc = mode == "window" ? RunWindow(port, argv[4]) : RunTerminal(port, argv[4]);
        std::fflush(stdout);
        std::_Exit(rc); // no tear-down of the libraries: only the figure counts
    }

    // Under the temporary folder the caller gives (the test environment's).
    std::string pattern = (std::filesystem::temp_directory_path() / "login-bench-XXXXXX").string();
    char* folder = pattern.data();
    if (!mkdtemp(folder)) {
        std::printf("login_to_main: no temporary folder\n");
        return 1;
    }
    const std::string base = folder;
    setenv("XDG_CONFIG_HOME", (base + "/xdg").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-tarvenor-bus", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GDK_BACKEND", "x11", 1);

    sim::SimOptions options;
    options.vehicles = kVehicles;
    options.devicesPerVehicle = kDevicesPerVehicle;
    sim::PlatformSim platform(options);
    if (!platform.Start()) {
        std::printf("login_to_main: the platform server did not start\n");
        return 1;
    }
    // This process keeps the display open while its children come and go:
    // a test display ends with its last client.
    wxApp::SetInstance(new wxApp);
    int displayArgc = 1;
    char* displayArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(displayArgc, displayArgv))
        std::printf("login_to_main: no display for the window runs\n");
    const std::string self = platform::ProgramPath();
    const int port = platform.DirectoryPort();
    // One child of each way per round, alternating, each round in fresh user
    // folders. A busy machine slows both children of a round alike, so the
    // ratio is the median of the rounds' own ratios.
    const auto runRound = [&](const std::string& name, Measure& terminal, Measure& window) -> bool {
        setenv("XDG_CONFIG_HOME", (base + "/xdg-" + name).c_str(), 1);
        const int terminalRc = RunChild(self, "terminal", port, base + "/terminal-" + name + ".txt");
        const int windowRc = RunChild(self, "window", port, base + "/window-" + name + ".txt");
        if (terminalRc == 0 && windowRc == 0 &&
            ReadResult(base + "/terminal-" + name + ".txt", terminal.ms, terminal.rss) &&
            ReadResult(base + "/window-" + name + ".txt", window.ms, window.rss))
            return true;
        std::printf("login_to_main: could not measure (terminal %d, window %d)\n", terminalRc, windowRc);
        return false;
    };
    bool ok = true;
    std::vector<Measure> terminalRuns(kRounds), windowRuns(kRounds), ratios(kRounds);
    for (int round = 0; ok && round < kRounds; ++round) {
        ok = runRound(std::to_string(round), terminalRuns[round], windowRuns[round]);
        if (ok && terminalRuns[round].ms > 0)
            ratios[round].ms = windowRuns[round].ms / terminalRuns[round].ms;
    }
    std::filesystem::remove_all(base);
    if (!ok)
        return 1;
    const double terminalMs = Median(terminalRuns, &Measure::ms);
    const double windowMs = Median(windowRuns, &Measure::ms);
    const double terminalRss = Median(terminalRuns, &Measure::rss);
    const double windowRss = Median(windowRuns, &Measure::rss);
    const double ratio = Median(ratios, &Measure::ms);
    std::printf("login_to_main: %d vehicles, %d devices: Enter to main window %.0f ms, terminal login and load "
                "%.0f ms, ratio %.2f (target at most %.2f): %s\n",
                kVehicles, kVehicles * kDevicesPerVehicle, windowMs, terminalMs, ratio, kTargetRatio,
                bench::Report("Enter to main window / terminal login and load", ratio, "x", bench::AtMost,
                              kTargetRatio));
    std::printf("login_to_main: resident memory after login %.1f MiB (terminal way %.1f MiB)\n", windowRss / 1024.0,
                terminalRss / 1024.0);
    return 0;
}
