// Rules of the offline-file, offline-task and offline configuration windows.
#include "platform/tick_clock.h"
#include "tarvenor/devices/files/offline_conf_rules.h"
#include "tarvenor/devices/files/ofl_file_rules.h"
#include "tarvenor/devices/files/ofl_task_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The entry starts zeroed and strncpy copies at most one byte less than each field, so a text that
// is too long is cut and still ends in a zero. The third SYSTEMTIME value is the weekday, which
// makes the stored time 7 March 08:09:05; its one-digit parts let the row test see the zero
// padding.
OflFileEntry FileEntry(int32_t id, const char* name, const char* description, int kind = 2)
{
    OflFileEntry entry{};
    entry.nFileId = id;
    std::strncpy(entry.info.szFileName, name, sizeof(entry.info.szFileName) - 1);
    std::strncpy(entry.info.szDescription, description, sizeof(entry.info.szDescription) - 1);
    entry.info.nFileKind = kind;
    entry.stStored = SYSTEMTIME{2026, 3, 0, 7, 8, 9, 5, 0};
    return entry;
}

TEST(OflFileRulesTest, RowTextsSplitTheDescription)
{
    struct Case {
        const char* description;
        const wchar_t* number;
        const wchar_t* name;
    };
    // The number ends at the first comma and the name at the second, so "3.1,Name,extra" gives
    // "3.1" and "Name" and drops "extra".
    const Case cases[] = {
        {"1.0.3,Voice prompts", L"1.0.3", L"Voice prompts"},
        {"2.0", L"2.0", L""},                  // no comma: all of it is the number
        {"3.1,Name,extra", L"3.1", L"Name"},
        {"", L"", L""},
    };
    for (const Case& c : cases) {
        // The second argument is a zero-based row index and the shown number is one-based, so 2
        // becomes "3".
        const auto row = ofl_file::RowFor(FileEntry(5, "a.bin", c.description), 2);
        EXPECT_EQ(row.number, L"3");
        EXPECT_EQ(row.fileName, L"a.bin");
        EXPECT_EQ(row.versionNumber, c.number) << c.description;
        EXPECT_EQ(row.versionName, c.name) << c.description;
        EXPECT_EQ(row.stored, L"2026-03-07 08:09:05");
    }
}

TEST(OflFileRulesTest, RangeAndLabel)
{
    // 2026-12-15 12:00:00 local; the begin is seven days back at midnight.
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
    noon.tm_year = 126;
    noon.tm_mon = 11;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    // A negative tm_isdst lets mktime work out daylight saving itself; a fixed value could move
    // the time by an hour in some zones.
    noon.tm_isdst = -1;
    const auto [begin, end] = ofl_file::DefaultRange(std::mktime(&noon));
    EXPECT_EQ(ofl_file::FormatTime(begin), L"2026-12-08 00:00:00");
    // The end is the last second of the given day, so the default range touches eight calendar
    // days, the 8th to the 15th.
    EXPECT_EQ(ofl_file::FormatTime(end), L"2026-12-15 23:59:59");
    EXPECT_TRUE(ofl_file::RangeValid(begin, end));
    EXPECT_FALSE(ofl_file::RangeValid(end, begin));
    // Equal ends still form a range; only a begin later than the end is refused.
    EXPECT_TRUE(ofl_file::RangeValid(end, end));

    EXPECT_TRUE(ofl_file::LabelValid(std::wstring(32, L'x')));
    EXPECT_FALSE(ofl_file::LabelValid(std::wstring(33, L'x')));
}

TEST(OflFileRulesTest, UploadInfo)
{
    const ofl_file::DeviceKind kind{7, 8, 9, 10};
    // Number and name are joined with a comma, the same form that RowFor splits again. Both the
    // backslash here and the slash further down count as folder separators.
    auto info = ofl_file::UploadInfo(L"C:\\files\\prompt.bin", L"1.2", L"Prompts", kind);
    EXPECT_EQ(OfflineFieldText(info.szFileName, 64), "prompt.bin");
    EXPECT_EQ(info.nFileKind, 2);
    EXPECT_EQ(info.ucProtocol, 7);
    EXPECT_EQ(info.ucFactoryType, 8);
    EXPECT_EQ(info.ucDevType, 9);
    EXPECT_EQ(info.ucDevTypeEx, 10);
    EXPECT_EQ(OfflineFieldText(info.szDescription, 116), "1.2,Prompts");
    // Size and digest stay zero here because they depend on the file's content, which this
    // function is not given; the uploader's stored record carries them.
    EXPECT_EQ(info.nFileSize, 0);
    EXPECT_EQ(info.szMd5[0], 0);

    // No folder: no name; a long name is cut to 63 bytes and terminated.
    EXPECT_EQ(OfflineFieldText(ofl_file::UploadInfo(L"plain.bin", L"1", L"n", kind).szFileName, 64), "");
    // The 200 nines fill all 116 bytes of the description, so the comma and the name are lost and
    // no terminator remains. Readers must therefore pass the field width to OfflineFieldText. The
    // file name differs: it keeps its last byte for the zero.
    info = ofl_file::UploadInfo(L"/f/" + std::wstring(80, L'n'), std::wstring(200, L'9'), L"x", kind);
    EXPECT_EQ(OfflineFieldText(info.szFileName, 64).size(), 63u);
    EXPECT_EQ(OfflineFieldText(info.szDescription, 116), std::string(116, '9'));
}

TEST(OflFileRulesTest, ProgressThrottle)
{
    platform::ScopedManualTicks ticks(100);
    // The throttle counts from its construction, so the manual clock has to be in place first.
    // Built at tick 100, it refuses at 1599 and passes at 1600. The refusal at 2600 does not
    // restart the period, so 3100 passes, 1500 ms after the last pass.
    ofl_file::CProgressThrottle throttle(ofl_file::kAddProgressPeriodMs);
    EXPECT_FALSE(throttle.Pass());
    ticks.Advance(1499);
    EXPECT_FALSE(throttle.Pass());
    ticks.Advance(1);
    EXPECT_TRUE(throttle.Pass());
    ticks.Advance(1000);
    EXPECT_FALSE(throttle.Pass());
    ticks.Advance(500);
    EXPECT_TRUE(throttle.Pass());
    EXPECT_EQ(ofl_file::AddTitle(L"Add", L""), L"Add");
    EXPECT_EQ(ofl_file::AddTitle(L"Add", L"40%"), L"Add - 40%");
}

// Gives the record as the raw bytes that OnRecord takes. The task's file id and kind are copied
// from the file, so both halves of the record agree.
std::vector<uint8_t> TaskBytes(int32_t taskId, const OflFileEntry& file)
{
    OflTaskRecord record{};
    record.task.nTaskId = taskId;
    std::strcpy(record.task.szDevIdno, "10001");
    record.task.nFileId = file.nFileId;
    record.task.nFileKind = file.info.nFileKind;
    record.task.stTime = SYSTEMTIME{2026, 12, 2, 15, 10, 30, 0, 0};
    record.file = file;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof(record));
}

TEST(OflTaskRulesTest, DeviceWithoutTask)
{
    ofl_task::COflTaskState state;
    state.SetDevice("10002");
    // The query succeeded without any OnRecord before it, and that is how the state learns that
    // the device has no task.
    EXPECT_EQ(state.OnQueryEnd(true), ofl_task::kTextNoTask);
    const auto texts = state.CurrentTexts();
    EXPECT_EQ(texts.fileName + texts.versionName + texts.versionNumber + texts.taskTime, L"");
    auto buttons = state.Buttons(true);
    EXPECT_FALSE(buttons.deleteTask);
    EXPECT_FALSE(buttons.set);
    EXPECT_FALSE(buttons.copy);
    EXPECT_TRUE(buttons.getFile && buttons.refresh && buttons.cancel);
    // The checks return the text id of the reason for a refusal, or 0 when the action may go
    // ahead.
    EXPECT_EQ(state.CheckSet(), ofl_task::kTextNoFile);
    EXPECT_EQ(state.CheckCopy(), ofl_task::kTextNoFile);
    EXPECT_EQ(state.CheckDelete(), ofl_task::kTextNoTaskToDelete);

    // Choosing a file copies its id into the task. That is enough for a set, while a delete also
    // needs a task on the server.
    state.ChooseFile(FileEntry(4, "b.bin", "1.1,B", 2));
    buttons = state.Buttons(true);
    EXPECT_TRUE(buttons.set);
    EXPECT_FALSE(buttons.deleteTask);
    EXPECT_EQ(state.Task().nFileId, 4);
    EXPECT_EQ(state.CheckSet(), 0);
    EXPECT_EQ(state.CheckDelete(), ofl_task::kTextNoTaskToDelete); // nothing on the server yet

    // The set's success shows the local time of the press.
    const SYSTEMTIME pressed{2026, 12, 2, 15, 22, 1, 2, 0};
    // BeginRequest keeps the kind of request and the press time, and OnRequestEnd acts on them, so
    // the two must come in this order.
    state.BeginRequest(ofl_task::Request::Set, pressed);
    EXPECT_EQ(state.OnRequestEnd(true), ofl_task::kTextSucceeded);
    EXPECT_EQ(state.CurrentTexts().taskTime, L"2026-12-15 22:01:02");
    EXPECT_TRUE(state.TaskOnServer());
    EXPECT_EQ(state.CheckDelete(), 0);
    EXPECT_TRUE(state.Buttons(true).deleteTask);
    EXPECT_FALSE(state.Buttons(false).getFile);
}

TEST(OflTaskRulesTest, LoadedTaskDeletedKeepsTheDevice)
{
    ofl_task::COflTaskState state;
    state.SetDevice("10001");
    const auto bytes = TaskBytes(9, FileEntry(3, "route.dat", "2.1.0,Route table"));
    // One byte less than the record is enough for a refusal, and the state stays as if nothing had
    // arrived.
    EXPECT_FALSE(state.OnRecord(bytes.data(), bytes.size() - 1)); // short: refused
    EXPECT_FALSE(state.TaskLoaded());
    ASSERT_TRUE(state.OnRecord(bytes.data(), bytes.size()));
    EXPECT_EQ(state.OnQueryEnd(true), ofl_task::kTextHasTask);
    const auto texts = state.CurrentTexts();
    EXPECT_EQ(texts.fileName, L"route.dat");
    EXPECT_EQ(texts.versionName, L"Route table");
    EXPECT_EQ(texts.versionNumber, L"2.1.0");
    EXPECT_EQ(texts.taskTime, L"2026-12-15 10:30:00");
    EXPECT_TRUE(state.Buttons(true).copy);

    // A failed delete changes nothing.
    state.BeginRequest(ofl_task::Request::Delete, SYSTEMTIME{});
    EXPECT_EQ(state.OnRequestEnd(false), ofl_task::kTextFailed);
    EXPECT_EQ(state.Task().nTaskId, 9);

    state.BeginRequest(ofl_task::Request::Delete, SYSTEMTIME{});
    EXPECT_EQ(state.OnRequestEnd(true), ofl_task::kTextSucceeded);
    EXPECT_EQ(state.Task().nTaskId, 0);
    EXPECT_EQ(state.Task().nFileId, 0);
    EXPECT_EQ(state.File().nFileId, 0);
    EXPECT_EQ(state.CurrentTexts().fileName, L"");
    EXPECT_FALSE(state.TaskOnServer());
    EXPECT_EQ(state.DeviceIdno(), "10001"); // a refresh still asks for the same device

    // A copy's success changes nothing of the task.
    state.ChooseFile(FileEntry(3, "route.dat", "2.1.0,Route table"));
    state.BeginRequest(ofl_task::Request::Copy, SYSTEMTIME{});
    EXPECT_EQ(state.OnRequestEnd(true), ofl_task::kTextSucceeded);
    EXPECT_EQ(state.Task().stTime.wYear, 0);
    EXPECT_FALSE(state.TaskOnServer());

    // Each id takes a fixed 32-byte field, so two ids give 64 bytes and the second starts at
    // offset 32. The 40 letters are cut to 32 and leave no room for a zero, which is why that
    // field is read with an explicit length.
    const auto fields = ofl_task::COflTaskState::IdnoFields({"a", std::string(40, 'b')});
    ASSERT_EQ(fields.size(), 64u);
    EXPECT_EQ(std::string(fields.data()), "a");
    EXPECT_EQ(std::string(fields.data() + 32, 32), std::string(32, 'b'));
}

TEST(OfflineConfRulesTest, UploadInfoAndRowStates)
{
    const SYSTEMTIME local{2026, 1, 4, 2, 3, 4, 5, 0};
    // After the weekday 4 come day 2, hour 3, minute 4 and second 5, each padded to two digits.
    EXPECT_EQ(offline_conf::VersionText(local), "v2026.01.02.03.04.05");
    offline_conf::Vehicle vehicle{"10001", 1, 2, 3, 4};
    const auto info = offline_conf::UploadInfo(L"/tmp/x/changed.cfg", offline_conf::VersionText(local), vehicle);
    EXPECT_EQ(info.nFileKind, 3);
    EXPECT_EQ(info.ucProtocol, 1);
    EXPECT_EQ(info.ucFactoryType, 2);
    EXPECT_EQ(info.ucDevType, 3);
    EXPECT_EQ(info.ucDevTypeEx, 4);
    EXPECT_EQ(OfflineFieldText(info.szDescription, 116), "v2026.01.02.03.04.05,10001");
    EXPECT_EQ(OfflineFieldText(info.szFileName, 64), "changed.cfg");

    const auto uploaded = offline_conf::RowStateAt(2);
    EXPECT_EQ(uploaded.progress, L"0%");
    EXPECT_EQ(uploaded.stateText, 40218);
    const auto assigned = offline_conf::RowStateAt(3);
    EXPECT_EQ(assigned.progress, L"100%");
    EXPECT_EQ(assigned.stateText, 40217);
    // With setProgress false the row's progress text is not to be replaced, so a failure changes
    // the state text alone.
    const auto failed = offline_conf::RowStateAt(-1);
    EXPECT_FALSE(failed.setProgress);
    EXPECT_EQ(failed.stateText, 39930);
}

} // namespace
