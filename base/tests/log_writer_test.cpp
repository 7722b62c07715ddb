/*
 * Runs CLogWriter, ListLogFiles and TrimLogFolder against real files and checks names, line bytes
 * and what is left in the folder. The fixture gives each test a temporary base folder; helpers
 * write LOG.INI there and fill Log/ with aged sparse files, then a test logs and reads the folder
 * back. Line checks lean on a fixed 24-byte time prefix and a CR LF end. Where time matters, a
 * test swaps the tick source before the code under test reads it, or brackets a call with two
 * time() readings and accepts each second between them.
 */
#include "base/log_folder.h"
#include "base/log_writer.h"
#include "testsupport/temp_folder.h"
#include "base/module_path.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr off_t kMb = 1048576;
// Old enough that files dated from here in daily steps sort before anything the running test
// writes.
constexpr time_t kOldTime = 1000000000; // September 2001

// Log/ is only named here, not created, so a test can also see that nothing was logged because the
// folder is still missing.
class LogWriterTest : public ::testing::Test {
protected:
    // Both paths end in a slash because file names are appended to them directly. The assertion
    // comes first: with an empty temporary path m_base would become "/", and a fatal failure in
    // SetUp keeps the test body from running.
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_base = m_temp.Path() + "/";
        m_folder = m_base + "Log/";
    }

    // Each call replaces the whole file, so settings from an earlier call do not linger. The
    // temporary stream closes at the end of the statement, so the text is on disk before the next
    // line runs. Several keys can be passed in one body, joined by CR LF.
    void WriteIni(const std::string& body)
    {
        std::ofstream(m_base + "LOG.INI", std::ios::binary | std::ios::trunc) << "[LOG]\r\n" << body << "\r\n";
    }

    // A sparse file of the given size, last written at when.
    void MakeOldFile(const std::string& name, off_t size, time_t when)
    {
        fs::create_directories(m_folder);
        const std::string path = m_folder + name;
        // Creates the file empty and closes it, because truncate() needs an existing path.
        std::ofstream(path, std::ios::binary).flush();
        // Growing a file this way leaves a hole: it reports the full size but takes next to no
        // disk space. A failed assertion leaves only this helper, and the calling test runs on.
        ASSERT_EQ(truncate(path.c_str(), size), 0);
        // The time is set last because changing the size also updates the modification time.
        SetTime(path, when);
    }

    static void SetTime(const std::string& path, time_t when)
    {
        // The first entry is the access time and the second the modification time; both get whole
        // seconds.
        const timeval times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimes(path.c_str(), times), 0);
    }

    // A missing folder gives an empty set, the same as an empty folder. The set is sorted, so
    // comparisons do not depend on the order in which the directory is listed.
    std::set<std::string> FileNames() const
    {
        std::set<std::string> names;
        if (fs::exists(m_folder))
            for (const auto& entry : fs::directory_iterator(m_folder))
                names.insert(entry.path().filename().string());
        return names;
    }

    // Binary mode keeps the CR LF pairs as they are on disk, which the byte offsets in the tests
    // need. A file that cannot be opened reads as an empty text.
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    TempFolder m_temp{"logwriter"};
    std::string m_base;
    std::string m_folder;
};

// pattern: '9' stands for a digit, everything else for itself.
bool HasShape(const std::string& text, const std::string& pattern)
{
    // Equal lengths are checked first so that the loop can index both strings with the same i.
    if (text.size() != pattern.size())
        return false;
    // "2001-09" fits "9999-99", while "2001/09" fails at index 4. The cast matters because
    // isdigit() is undefined for negative char values.
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == '9' ? !isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    return true;
}

// Gives the 19-character local-time stamp used in log file names, so a test can work out which
// names a writer may have picked in a given second.
std::string NameStamp(time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    strftime(text, sizeof(text), "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

} // namespace

// SIZE is accepted from 5 to 1024. A value outside that range falls back to 5 and is not moved to
// the nearest bound: 1025 gives 5, not 1024. A missing key leaves its own default, 5 or 2, without
// touching the other one.
TEST_F(LogWriterTest, SettingsAreClampedAndDefaulted)
{
    struct Case {
        const char* ini; // nullptr: no LOG.INI
        int sizeMb;
        int level;
    };
    const Case cases[] = {
        {nullptr, 5, 2},      {"SIZE=3", 5, 2},    {"SIZE=5", 5, 2},     {"SIZE=6", 6, 2},
        {"SIZE=1024", 1024, 2}, {"SIZE=1025", 5, 2}, {"SIZE=2000", 5, 2},  {"SIZE=0", 5, 2},
        {"SIZE=-7", 5, 2},    {"LEVEL=1", 5, 1},   {"LEVEL=4\r\nSIZE=64", 64, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        // Removing a file that does not exist is not an error, so the first case may pass here
        // too.
        fs::remove(m_base + "LOG.INI");
        if (c.ini)
            WriteIni(c.ini);
        // Built after the file is in place, since the values are checked straight after
        // construction, with no write in between.
        CLogWriter writer(m_base);
        EXPECT_EQ(writer.SizeMb(), c.sizeMb);
        EXPECT_EQ(writer.Level(), c.level);
    }
}

TEST_F(LogWriterTest, LevelChangeTakesEffectAfterAMinute)
{
    // Installed before the writer exists, so that the writer's first reading already comes from
    // the manual clock. The settings are read at 5000, are still kept at 64999 and are read again
    // at 65000.
    platform::ScopedManualTicks ticks(5000);
    CLogWriter writer(m_base);
    CLogWriter::Write(&writer, 1, "trace %d", 1);
    EXPECT_TRUE(FileNames().empty()) << "level 1 is below the default LEVEL 2";

    // The new level is on disk from here on, so the next write shows that the cached level is used
    // until the minute is over.
    WriteIni("LEVEL=1");
    ticks.Advance(59999);
    CLogWriter::Write(&writer, 1, "trace %d", 2);
    EXPECT_TRUE(FileNames().empty()) << "settings are re-read only after 60 s";

    ticks.Advance(1);
    CLogWriter::Write(&writer, 1, "trace %d", 3);
    const std::string text = ReadAll(writer.CurrentFilePath());
    // Messages refused for their level are dropped and not held back: the first two do not turn up
    // once level 1 is allowed.
    EXPECT_EQ(text.find("trace 1"), std::string::npos);
    EXPECT_EQ(text.find("trace 2"), std::string::npos);
    EXPECT_NE(text.find("trace 3\r\n"), std::string::npos);
}

TEST_F(LogWriterTest, FileNameAndLineShape)
{
    CLogWriter writer(m_base);
    writer.SetModuleName("libshape");
    // The two readings enclose the writes. A second may tick over in between, so each second of
    // the range is accepted as a stamp.
    const time_t before = time(nullptr);
    CLogWriter::Write(&writer, 2, "hello %s %d", "world", 42);
    CLogWriter::Write(&writer, 3, "second");
    const time_t after = time(nullptr);

    const std::set<std::string> names = FileNames();
    ASSERT_EQ(names.size(), 1u);
    const std::string name = *names.begin();
    EXPECT_EQ(m_folder + name, writer.CurrentFilePath());
    // exe----module----stamp----stamp.log
    const std::string prefix = GetExeName() + "----libshape----";
    ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
    // What follows the prefix is a stamp at 0 to 18, four dashes at 19 to 22, a second stamp at 23
    // to 41 and then ".log"; the two substr calls below use these offsets.
    const std::string stamps = name.substr(prefix.size());
    ASSERT_TRUE(HasShape(stamps, "9999-99-99 99-99-99----9999-99-99 99-99-99.log")) << name;
    std::set<std::string> seconds;
    for (time_t t = before; t <= after; ++t)
        seconds.insert(NameStamp(t));
    EXPECT_TRUE(seconds.count(stamps.substr(0, 19))) << name;
    EXPECT_TRUE(seconds.count(stamps.substr(23, 19))) << name;

    const std::string text = ReadAll(m_folder + name);
    // The 2 takes the CR LF into the first line, so the second line starts exactly at split.
    const size_t split = text.find("\r\n") + 2;
    // The date, three spaces, the time and three spaces make 10 + 3 + 8 + 3 = 24 characters; other
    // tests skip this prefix by that number.
    EXPECT_TRUE(HasShape(text.substr(0, split), "9999-99-99   99:99:99   hello world 42\r\n")) << text;
    EXPECT_TRUE(HasShape(text.substr(split), "9999-99-99   99:99:99   second\r\n")) << text;
}

// A null writer is accepted by both the narrow and the wide overload and leaves no file behind. A
// writer without a module name puts the literal "unknow" in its file name.
TEST_F(LogWriterTest, NullWriterAndUnknownModuleName)
{
    CLogWriter::Write(nullptr, 9, "nothing %d", 1);
    CLogWriter::Write(nullptr, 9, L"nothing %d", 1);
    CLogWriter writer(m_base);
    CLogWriter::Write(&writer, 2, "x");
    ASSERT_EQ(FileNames().size(), 1u);
    EXPECT_NE(FileNames().begin()->find("----unknow----"), std::string::npos);
}

// The limit covers the whole line. With kBufferSize - 1 bytes in all, less 24 for the prefix and 2
// for the line end, kBufferSize - 27 of the 20000 characters remain.
TEST_F(LogWriterTest, OverlongMessageIsCutAndKeepsItsLineEnd)
{
    CLogWriter writer(m_base);
    const std::string message(20000, 'y');
    CLogWriter::Write(&writer, 2, "%s", message.c_str());
    CLogWriter::Write(&writer, 2, "next");
    const std::string text = ReadAll(writer.CurrentFilePath());
    const size_t firstEnd = text.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(firstEnd + 2, static_cast<size_t>(CLogWriter::kBufferSize - 1));
    EXPECT_EQ(std::string(text, 24, firstEnd - 24), std::string(firstEnd - 24, 'y'));
    // The next line starts right behind the cut one, with its own 24-byte prefix, so nothing of
    // the cut message spills over.
    EXPECT_EQ(text.substr(firstEnd + 2 + 24), "next\r\n");
}

TEST_F(LogWriterTest, RotatesPastOneMegabyteIntoAFileNamedForNow)
{
    CLogWriter writer(m_base);
    const std::string chunk(10000, 'r');
    CLogWriter::Write(&writer, 2, "first");
    const std::string firstPath = writer.CurrentFilePath();
    // The write that crosses 1 MB still lands in the first file; the switch comes with the write
    // after it. The loop counts on that, because it watches only the size of firstPath.
    while (fs::file_size(firstPath) <= static_cast<uintmax_t>(kMb))
        CLogWriter::Write(&writer, 2, "%s", chunk.c_str());

    // A rotation within the same second reopens the same name; let the second pass.
    const time_t full = time(nullptr);
    // Gives up after 100 rounds of 50 ms, about 5 s, so a clock that stands still ends in the
    // failed assertion below and not in a hang.
    for (int i = 0; i < 100 && time(nullptr) == full; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const time_t before = time(nullptr);
    ASSERT_GT(before, full);
    CLogWriter::Write(&writer, 2, "after rotation");
    const time_t after = time(nullptr);

    const std::string secondPath = writer.CurrentFilePath();
    ASSERT_NE(secondPath, firstPath);
    bool named = false;
    // Only the last stamp of the name is compared, the one directly before ".log".
    for (time_t t = before; t <= after; ++t)
        named = named || secondPath.find("----" + NameStamp(t) + ".log") != std::string::npos;
    EXPECT_TRUE(named) << secondPath;
    EXPECT_EQ(ReadAll(firstPath).find("after rotation"), std::string::npos);
    EXPECT_NE(ReadAll(secondPath).find("after rotation\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(firstPath));
}

// Files go oldest first until the total is below the limit, not merely equal to it. Of 12 MB,
// seven deletions leave 5 MB, which is still not below SIZE 5, so an eighth goes and old-108 to
// old-111 stay.
TEST_F(LogWriterTest, OpenTrimsOldestFilesBelowTheLimit)
{
    // Numbers from 100 keep the names equally long, so name order and age order are the same.
    for (int i = 0; i < 12; ++i)
        MakeOldFile("old-" + std::to_string(100 + i) + ".log", kMb, kOldTime + i * 86400);
    CLogWriter writer(m_base); // SIZE 5
    CLogWriter::Write(&writer, 2, "opened");

    std::set<std::string> expected = {"old-108.log", "old-109.log", "old-110.log", "old-111.log"};
    expected.insert(fs::path(writer.CurrentFilePath()).filename().string());
    EXPECT_EQ(FileNames(), expected);
}

TEST_F(LogWriterTest, FileHeldByAnotherWriterIsNotDeleted)
{
    // Kept behind a pointer so that this writer can be closed in the middle of the test.
    auto holder = std::make_unique<CLogWriter>(m_base);
    holder->SetModuleName("holder");
    CLogWriter::Write(holder.get(), 2, "held line");
    const std::string heldPath = holder->CurrentFilePath();
    // The held file is the oldest and the largest.
    ASSERT_EQ(truncate(heldPath.c_str(), 3 * kMb), 0);
    // Has to follow the write and the truncate, as both move the modification time to now.
    SetTime(heldPath, kOldTime - 86400);
    for (int i = 0; i < 12; ++i)
        MakeOldFile("old-" + std::to_string(100 + i) + ".log", kMb, kOldTime + i * 86400);

    CLogWriter other(m_base);
    other.SetModuleName("other");
    CLogWriter::Write(&other, 2, "other line");

    // 15 MB in all; the held 3 MB still count, so 11 old files go.
    const std::string otherName = fs::path(other.CurrentFilePath()).filename().string();
    const std::string heldName = fs::path(heldPath).filename().string();
    // The held file cannot go but still counts 3 MB. Two old files beside it would make 5 MB,
    // which is not below the limit, so only old-111 is left.
    EXPECT_EQ(FileNames(), (std::set<std::string>{heldName, "old-111.log", otherName}));
    CLogWriter::Write(holder.get(), 2, "still here");
    const std::string heldText = ReadAll(heldPath);
    // The writer appends at the new end of the enlarged file: 24 bytes of prefix plus the 12 bytes
    // of "still here" and CR LF.
    EXPECT_EQ(heldText.size(), static_cast<size_t>(3 * kMb) + 24 + 12);
    EXPECT_EQ(heldText.substr(heldText.size() - 12), "still here\r\n");

    // Once closed it can go; the other writer's open file stays.
    holder.reset();
    // With a limit of 1 MB both old-111 and the 3 MB file must go before the total is below it.
    TrimLogFolder(m_folder, 1, false);
    EXPECT_EQ(FileNames(), (std::set<std::string>{otherName}));
}

// A trimmer that deletes the file between a writer's open and its lock: the
// writer must notice the name is gone and open a fresh file.
TEST_F(LogWriterTest, WriterReopensAFileDeletedBeforeItsLock)
{
    CLogWriter writer(m_base);
    // The name has to match the "race" in the paths built below, or the writer would open a file
    // that nobody holds.
    writer.SetModuleName("race");
    fs::create_directories(m_folder);

    // Take the names the writer may choose in the next seconds, locked like a trimmer.
    std::vector<std::pair<std::string, int>> taken;
    const time_t now = time(nullptr);
    // Covers four start seconds, each with a second stamp in the same or the following second, so
    // eight names. That allows for a clock that ticks between the two stamps.
    for (time_t t = now; t <= now + 3; ++t)
        for (time_t second : {t, t + 1}) {
            const std::string path =
                m_folder + GetExeName() + "----race----" + NameStamp(t) + "----" + NameStamp(second) + ".log";
            const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            // A flock belongs to the open file description, so it also blocks a second open of the
            // file within this process. The writer thread therefore waits as it would for another
            // process.
            ASSERT_EQ(flock(fd, LOCK_EX), 0);
            taken.emplace_back(path, fd);
        }

    // Runs on its own thread because the write blocks on the lock, while this thread has to delete
    // the files and let go.
    std::thread logging([&] { CLogWriter::Write(&writer, 2, "raced"); });
    // Wait until the writer has opened one of the names (it then waits for the lock).
    auto writerHoldsOne = [&] {
        // On Linux each entry here is a link named by the descriptor number that points to the
        // open file, which shows when the writer has opened a path.
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const fs::path target = fs::read_symlink(entry.path(), error);
            // A descriptor may close between the listing and the reading of its link; such entries
            // are passed over.
            if (error)
                continue;
            int count = 0;
            // The test's own descriptors point to the same paths, so only a different number
            // counts as the writer's.
            for (const auto& [path, fd] : taken)
                if (target == path && std::to_string(fd) != entry.path().filename().string())
                    ++count;
            if (count)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 1000 && !writerHoldsOne(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const auto& [path, fd] : taken) {
        // The name goes before the lock. Closing first would let the writer lock a file that still
        // has its name and log into it just before it is deleted.
        unlink(path.c_str());
        close(fd);
    }
    // The write has to be finished before the writer is asked for its path.
    logging.join();

    const std::string path = writer.CurrentFilePath();
    ASSERT_FALSE(path.empty());
    // Reads through the path, so text in an unlinked file cannot be found here.
    EXPECT_NE(ReadAll(path).find("raced\r\n"), std::string::npos) << "the line went to a deleted file";
}

TEST_F(LogWriterTest, WideInterfaceWritesLegacyCodePageText)
{
    ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
    CLogWriter writer(m_base);
    writer.SetModuleName(L"wide");
    // In the wide format %ls takes wide text and %s takes narrow text. The two wide characters
    // come out as four GBK bytes.
    CLogWriter::Write(&writer, 2, L"%ls=%d %s", L"\u4e2d\u6587", 7, "narrow");
    const std::string text = ReadAll(writer.CurrentFilePath());
    EXPECT_EQ(text.substr(24), "\xd6\xd0\xce\xc4=7 narrow\r\n");
    EXPECT_NE(writer.CurrentFilePath().find("----wide----"), std::string::npos);

    // Longer than the wide buffer: cut, still one line.
    const std::wstring message(20000, L'w');
    CLogWriter::Write(&writer, 2, L"%ls", message.c_str());
    const std::string all = ReadAll(writer.CurrentFilePath());
    // The file still starts with the first line, so its length marks where the second one begins.
    const std::string second = all.substr(text.size());
    EXPECT_EQ(second.size(), static_cast<size_t>(CLogWriter::kBufferSize - 1));
    EXPECT_EQ(second.substr(second.size() - 3), "w\r\n");
}

// One pointer is handed out until DeleteInstance, and the next call creates an instance again. The
// new pointer is not compared with the old one, because a new object may get the same address.
// This instance uses the default log folder, not the temporary one.
TEST_F(LogWriterTest, ModuleInstanceIsCreatedOnce)
{
    CLogWriter* first = CLogWriter::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CLogWriter::GetInstance(), first);
    EXPECT_EQ(first->FolderPath(), CLogWriter::DefaultLogFolder());
    CLogWriter::DeleteInstance();
    EXPECT_NE(CLogWriter::GetInstance(), nullptr);
    CLogWriter::DeleteInstance();
}

namespace {

// fetch_add returns the value before the addition, so readings run 0, 700, 1400 and so on. The
// counter is not reset between clocks, so only the time elapsed between readings has a meaning.
std::atomic<uint32_t> g_steppingTicks{0};
uint32_t SteppingTicks() { return g_steppingTicks.fetch_add(700); }

// Every read of the clock moves it 700 ms on.
class SteppingClock {
public:
    SteppingClock() { platform::SetTickSource(&SteppingTicks); }
    ~SteppingClock() { platform::SetTickSource(nullptr); }
};

} // namespace

TEST_F(LogWriterTest, SlowListingStopsMeasuringAndTrimsOldestUntilTheBound)
{
    for (int i = 0; i < 10; ++i)
        MakeOldFile("old-" + std::to_string(100 + i) + ".log", kMb, kOldTime + i * 86400);

    {
        SteppingClock clock;
        std::vector<LogFileRecord> list;
        uint64_t total = 0;
        bool slow = false;
        ListLogFiles(m_folder, list, total, slow);
        EXPECT_TRUE(slow);
        ASSERT_EQ(list.size(), 10u);
        // Once the listing counts as slow it stops adding up sizes, so the total falls short of 10
        // MB, yet all ten files are still listed, oldest first.
        EXPECT_LT(total, static_cast<uint64_t>(10 * kMb));
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(fs::path(list[i].path).filename().string(), "old-" + std::to_string(100 + i) + ".log");
    }
    {
        // The limit is far away, but a slow listing trims oldest first until 3000 ms.
        SteppingClock clock;
        TrimLogFolder(m_folder, 1024, false);
    }
    // Some but not all went, and they were the oldest.
    const std::set<std::string> left = FileNames();
    ASSERT_FALSE(left.empty());
    EXPECT_LT(left.size(), 10u);
    std::set<std::string> newest;
    // If 6 files are left, i runs from 4 to 9 and the expected names are old-104 to old-109.
    for (size_t i = 10 - left.size(); i < 10; ++i)
        newest.insert("old-" + std::to_string(100 + i) + ".log");
    EXPECT_EQ(left, newest);
    {
        SteppingClock clock;
        // With true as the last argument the same slow run goes on until the folder is empty,
        // though the limit is far away.
        TrimLogFolder(m_folder, 1024, true);
    }
    EXPECT_TRUE(FileNames().empty());
}

TEST_F(LogWriterTest, NothingIsDeletedBelowTheLimit)
{
    for (int i = 0; i < 4; ++i)
        MakeOldFile("old-" + std::to_string(100 + i) + ".log", kMb, kOldTime + i * 86400);
    // The manual clock does not move by itself, so the listing cannot count as slow and only the
    // size limit decides.
    platform::ScopedManualTicks ticks;
    TrimLogFolder(m_folder, 5, false);
    EXPECT_EQ(FileNames().size(), 4u);
    // A total equal to the limit is already too much: the oldest file goes and 3 MB remain.
    TrimLogFolder(m_folder, 4, false);
    EXPECT_EQ(FileNames(), (std::set<std::string>{"old-101.log", "old-102.log", "old-103.log"}));
}
