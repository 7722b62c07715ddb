/*
 * Writes a text report with a backtrace when the process receives a fatal signal, then lets the
 * signal's default action end it. Installing a writer fills one static state with the folder,
 * names and time offset, so that the handler can work from fixed buffers and system calls. The
 * newest writer owns the handlers, and only its destruction puts the earlier signal actions back.
 */
#include "controls/base/crash_report.h"

#include "base/module_path.h"
#include "platform/code_page.h"
#include "platform/program_paths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 64;

// Everything the handler reads, prepared at installation.
struct CrashState {
    char folder[PATH_MAX];
    char appName[256];
    char program[PATH_MAX];
    long utcOffset; // seconds east of UTC
    // Same index as kSignals: previous[i] is the action that kSignals[i] had before the first
    // writer.
    struct sigaction previous[kSignalCount];
};

CrashState g_state;
const CMiniDumper* g_owner = nullptr; // the installed writer; main thread only
// Set by the first fatal signal and never cleared, so a process writes at most one report.
std::atomic<int> g_busy{0};
// Static because the kernel goes on using this memory after a writer is gone: the destructor
// restores the signal actions, not the stack.
alignas(16) char g_altStack[65536];

// Fixed-size text builder for the handler: no allocation, silently cut.
struct Text {
    char data[1024];
    size_t size = 0;

    void Add(const char* s)
    {
        // One byte stays free for the terminator, so at most 1023 characters fit.
        while (*s && size + 1 < sizeof(data))
            data[size++] = *s++;
        data[size] = '\0';
    }
    void AddNumber(unsigned long long v, int width = 0, int base = 10)
    {
        char digits[32];
        // Digits come out lowest first, are padded with zeros up to width and are then copied in
        // reverse: 7 with width 2 becomes "07". The do loop makes 0 print one digit, and 32 places
        // hold any 64-bit value in base 10 or 16.
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v % static_cast<unsigned>(base)];
            v /= static_cast<unsigned>(base);
        } while (v != 0 && n < 32);
        while (n < width && n < 32)
            digits[n++] = '0';
        while (n > 0 && size + 1 < sizeof(data))
            data[size++] = digits[--n];
        data[size] = '\0';
    }
};

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // An error ends the writing quietly; a short write goes on with the rest.
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Civil date of a day count since 1970-01-01.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    // Moves day 0 to 0000-03-01. With years starting in March, the leap day is the last day of a
    // year and does not shift the months before it.
    z += 719468;
    // An era is 400 years, or 146097 days. Negative counts are adjusted so that the division
    // rounds down.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here, so 10 and 11 are January and February of the next civil year.
    // Day 0 gives era 4, yoe 369, doy 306 and mp 10, hence day 1, month 1 and year 1969 + 1 =
    // 1970.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Local broken-down time without the time zone code (which may lock).
void LocalNow(std::tm& tm)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + g_state.utcOffset;
    long long days = local / 86400;
    long long rest = local % 86400;
    // Division rounds towards zero, so times before 1970 need a borrow: -3600 gives day 0 and rest
    // -3600, which becomes day -1 at 82800 seconds, or 23:00.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    long long y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days, y, m, d);
    tm = std::tm{};
    tm.tm_year = static_cast<int>(y - 1900);
    tm.tm_mon = static_cast<int>(m - 1);
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>(rest / 3600);
    tm.tm_min = static_cast<int>(rest / 60 % 60);
    tm.tm_sec = static_cast<int>(rest % 60);
}

// "<name>_YYYY_MM_DD hh-mm-ss.dmp" into text.
void AddFileName(Text& text, const char* appName, const std::tm& t)
{
    // Shared by the handler and DumpFileName, so both build names alike: "App" on 5 March 2024 at
    // 14:07:09 gives "App_2024_03_05 14-07-09.dmp".
    text.Add(appName);
    text.Add("_");
    text.AddNumber(static_cast<unsigned long long>(t.tm_year + 1900), 4);
    text.Add("_");
    text.AddNumber(static_cast<unsigned long long>(t.tm_mon + 1), 2);
    text.Add("_");
    text.AddNumber(static_cast<unsigned long long>(t.tm_mday), 2);
    text.Add(" ");
    text.AddNumber(static_cast<unsigned long long>(t.tm_hour), 2);
    text.Add("-");
    text.AddNumber(static_cast<unsigned long long>(t.tm_min), 2);
    text.Add("-");
    text.AddNumber(static_cast<unsigned long long>(t.tm_sec), 2);
    text.Add(".dmp");
}

void WriteReport(int sig, const siginfo_t* info)
{
    std::tm now{};
    LocalNow(now);
    mkdir(g_state.folder, 0755); // one level; an existing folder is fine
    Text path;
    // Joined without a separator, so the folder must end in '/', as DefaultFolder's results do.
    path.Add(g_state.folder);
    AddFileName(path, g_state.appName, now);
    const int fd = open(path.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    Text head;
    head.Add(g_state.appName);
    head.Add(" crash report\nsignal: ");
    head.AddNumber(static_cast<unsigned long long>(sig));
    head.Add(" (");
    head.Add(SignalName(sig));
    head.Add(")\ncode: ");
    // Negative codes print as unsigned 32-bit values: -6, which Linux sets for a raised signal,
    // appears as 4294967290.
    head.AddNumber(static_cast<unsigned long long>(info ? static_cast<unsigned>(info->si_code) : 0u));
    head.Add("\naddress: 0x");
    head.AddNumber(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0, 16, 16);
    head.Add("\nprocess: ");
    head.AddNumber(static_cast<unsigned long long>(getpid()));
    head.Add("\nthread: ");
    head.AddNumber(static_cast<unsigned long long>(syscall(SYS_gettid)));
    head.Add("\ntime: ");
    head.AddNumber(static_cast<unsigned long long>(now.tm_year + 1900), 4);
    head.Add("-");
    head.AddNumber(static_cast<unsigned long long>(now.tm_mon + 1), 2);
    head.Add("-");
    head.AddNumber(static_cast<unsigned long long>(now.tm_mday), 2);
    head.Add(" ");
    head.AddNumber(static_cast<unsigned long long>(now.tm_hour), 2);
    head.Add(":");
    head.AddNumber(static_cast<unsigned long long>(now.tm_min), 2);
    head.Add(":");
    head.AddNumber(static_cast<unsigned long long>(now.tm_sec), 2);
    head.Add("\nprogram: ");
    head.Add(g_state.program);
    head.Add("\nbacktrace:\n");
    // Written before the unwinding starts, so these facts are in the file even if the backtrace
    // fails.
    WriteAll(fd, head.data, head.size);
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // This form writes straight to the descriptor; backtrace_symbols would allocate its result
    // with malloc, which a crashed process may be unable to do.
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    // The exchange lets exactly one caller through, even when two threads crash together.
    if (g_busy.exchange(1) == 0) {
        WriteReport(sig, info);
    } else {
        // Another thread is writing its report; its re-raise ends the process.
        for (;;)
            pause();
    }
    // The default action follows: at once for a raised signal, and for a
    // fault when the instruction runs again.
    signal(sig, SIG_DFL);
    // A signal is blocked while its own handler runs, so this one stays pending and takes effect
    // when the handler returns.
    raise(sig);
    errno = savedErrno;
}

void CopyText(char* to, size_t size, const std::string& from)
{
    // Cuts text that is too long, keeping room for the terminator. The size must be at least 1, or
    // size - 1 would wrap around.
    const size_t n = from.size() < size - 1 ? from.size() : size - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

} // namespace

CMiniDumper::CMiniDumper(const wchar_t* appName) : CMiniDumper(appName, DefaultFolder()) {}

CMiniDumper::CMiniDumper(const wchar_t* appName, const std::string& folder)
    : m_appName(appName ? platform::WideToUtf8(appName) : std::string("Application")), m_folder(folder)
{
    Install();
}

CMiniDumper::~CMiniDumper()
{
    // A replaced writer changes nothing here. If A is installed and then B, destroying A leaves
    // B's handlers working, and destroying B restores the actions from before A.
    if (!m_installed || g_owner != this)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_state.previous[i], nullptr);
    g_owner = nullptr;
}

std::string CMiniDumper::DefaultFolder()
{
    const std::string& dir = GetModuleDir();
    if (!dir.empty())
        return dir + "Mdump/";
    const char* tmp = std::getenv("TMPDIR");
    // A relative or empty TMPDIR is passed over, so this fallback path is always absolute.
    std::string folder = tmp && *tmp == '/' ? tmp : "/tmp";
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string CMiniDumper::DumpFileName(const std::string& appName, const std::tm& local)
{
    Text text;
    AddFileName(text, appName.c_str(), local);
    return text.data;
}

void CMiniDumper::Install()
{
    // Must be read before g_owner changes. While a writer is installed, sigaction would hand back
    // OnFatalSignal itself, and saving that would lose the original actions.
    const bool replacing = g_owner != nullptr;
    // The state is filled before the handlers are set, since on a first installation a signal may
    // arrive as soon as they are in place.
    CopyText(g_state.folder, sizeof(g_state.folder), m_folder);
    CopyText(g_state.appName, sizeof(g_state.appName), m_appName);
    CopyText(g_state.program, sizeof(g_state.program), platform::ProgramPath());
    tzset();
    const time_t now = time(nullptr);
    std::tm local{};
    // Looked up now because the handler must avoid the time zone code. If the lookup fails, report
    // times are in UTC.
    g_state.utcOffset = localtime_r(&now, &local) ? local.tm_gmtoff : 0;
    // The first backtrace loads the unwinder, which must not happen in the handler.
    void* frames[4];
    backtrace(frames, 4);
    // A stack for the handler on this thread, so a stack overflow still reports.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    // An alternate stack belongs to the calling thread only; on other threads the handler runs on
    // whatever stack they have.
    sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        // A replaced writer's saved actions stay the ones to restore.
        sigaction(kSignals[i], &action, replacing ? nullptr : &g_state.previous[i]);
    }
    g_owner = this;
    m_installed = true;
}
