// What the demo fleet holds for the device administration windows, fetched
// through the server link library over loopback: every device's parameter
// file in pieces at their offsets, the first vehicle's download tasks in
// pages, and the offline files with a task.
#include "base/dload_task_records.h"
#include "libsvrlink/svrlink.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/dload_task_store.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/offline_store.h"
#include "tools/platform-sim/param_files.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What a link callback delivered, copied on its thread.
class DemoFilesLog {
public:
    // The user pointer given at registration must be the DemoFilesLog itself, since Self casts it
    // back without a check. The log also has to outlive the handle it is registered on.
    static void OnMsg(int kind, int code, void* user) { Self(user).Add([&](DemoFilesLog& s) { s.msgs.push_back({kind, code}); }); }
    static void OnPiece(const void* data, int length, uint32_t offset, void* user)
    {
        // The bytes are copied by length, not up to a terminator, so zero bytes inside a piece
        // survive. The string is built inside the lambda, which Add runs before this callback
        // returns.
        const auto* bytes = static_cast<const char*>(data);
        Self(user).Add([&](DemoFilesLog& s) { s.pieces.emplace_back(offset, std::string(bytes, bytes + length)); });
    }
    static void OnCount(int count, void* user) { Self(user).Add([&](DemoFilesLog& s) { s.count = count; }); }
    static void OnTask(const void* record, void* user)
    {
        // Copying into a local makes the alignment of the incoming record irrelevant. The record
        // must hold at least sizeof(DloadTaskRecord) bytes.
        DloadTaskRecord task;
        std::memcpy(&task, record, sizeof task);
        Self(user).Add([&](DemoFilesLog& s) { s.tasks.push_back(task); });
    }

    // Pieces, counts and tasks do not end this wait; a message does. The tests take that message
    // as the end of the transfer, and stop and close the handle after it.
    bool WaitMsg()
    {
        return Eventually([&] {
            std::lock_guard<std::mutex> guard(m_lock);
            return !msgs.empty();
        });
    }
    // Runs fn under the lock and returns its result by value, so a lambda that returns l.tasks
    // hands back a copy. The mutex is not recursive: fn must not call Read or WaitMsg.
    template <class Fn>
    auto Read(Fn fn)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return fn(*this);
    }

    std::vector<std::pair<int, int>> msgs;
    std::vector<std::pair<uint32_t, std::string>> pieces;
    // Starting at -1 keeps "no count was delivered" apart from a delivered count of 0.
    int count = -1;
    std::vector<DloadTaskRecord> tasks;

private:
    static DemoFilesLog& Self(void* user) { return *static_cast<DemoFilesLog*>(user); }
    template <class Fn>
    void Add(Fn fn)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        fn(*this);
    }
    std::mutex m_lock;
};

// Another code leaves the flag false, so a refused login appears in SetUp as the "not logged in"
// timeout.
void OnDemoLogin(int code, void* user)
{
    if (code == 0)
        *static_cast<std::atomic<bool>*>(user) = true;
}

SYSTEMTIME DemoDay(int daysBack, uint16_t hour, uint16_t minute, uint16_t second)
{
    // Steps back in units of 86400 seconds from now and keeps just the local calendar date; the
    // time of day comes from the arguments.
    std::time_t at = std::time(nullptr) - static_cast<std::time_t>(daysBack) * 86400;
    std::tm day{};
    localtime_r(&at, &day);
    SYSTEMTIME t{};
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2 and becomes
    // 2024 and 3. The weekday and milliseconds stay 0.
    t.wYear = static_cast<uint16_t>(day.tm_year + 1900);
    t.wMonth = static_cast<uint16_t>(day.tm_mon + 1);
    t.wDay = static_cast<uint16_t>(day.tm_mday);
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

class DemoFleetFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator is filled before the client logs in, so no query can meet a half-filled
        // store. The port is read after Start has succeeded.
        ASSERT_TRUE(m_sim.Start());
        sim::AddDemoOfflineFiles(m_sim.Offline(), m_sim.GetFleet());
        sim::AddDemoDloadTasks(m_sim.DloadTasks(), m_sim.GetFleet());
        sim::AddDemoParamFiles(m_sim.ParamFiles(), m_sim.GetFleet());
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        // The callback is registered before the login begins, so its result cannot slip by. A 0
        // from LoginDirSvr does not yet mean logged in; the flag set by OnDemoLogin does.
        ASSERT_EQ(SVRLINK_RegLoginMsg(&m_loggedIn, &OnDemoLogin), 0);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim.DirectoryPort(), "", "demo", "demo", 1), 0);
        ASSERT_TRUE(Eventually([&] { return m_loggedIn.load(); })) << "not logged in";
    }
    // TearDown runs before the fixture's members are destroyed, so the library is shut down while
    // m_loggedIn and the simulator still exist.
    void TearDown() override { SVRLINK_UnInitialize(); }

    // Four vehicles are needed by the task test: three get tasks and the fourth shows that the
    // rest get none. Two devices per vehicle put the second vehicle's second device at index 3.
    sim::PlatformSim m_sim{sim::SimOptions{.vehicles = 4, .devicesPerVehicle = 2}};
    std::atomic<bool> m_loggedIn{false};
};

TEST_F(DemoFleetFilesTest, EveryDeviceHandsOutItsParameterFileInPiecesAtTheirOffsets)
{
    // Comparing sets ignores the order in which the store lists its devices, but a missing or an
    // extra device fails.
    std::set<std::string> devices;
    for (const sim::FleetDevice& device : m_sim.GetFleet().AllDevices())
        devices.insert(device.deviceId);
    const std::vector<std::string> held = m_sim.ParamFiles().Devices();
    EXPECT_EQ(std::set<std::string>(held.begin(), held.end()), devices);

    // The second vehicle's second device: 8 channels, a file of several pieces.
    const std::string device = m_sim.GetFleet().AllDevices()[3].deviceId;
    // The expected text comes from the simulator's own generator, so this test proves the
    // transfer; of the content it checks the IDNO line alone.
    const std::string expected = sim::DemoParamFileText(device, m_sim.GetFleet().AllDevices()[3].channels);
    ASSERT_NE(expected.find("IDNO=" + device + "\n"), std::string::npos);
    ASSERT_GT(expected.size(), 3 * sim::ParamFileStore::kDefaultPieceBytes);

    DemoFilesLog log;
    SVRLINK_DEVCFGHANDLE fetch = nullptr;
    ASSERT_EQ(SVRLINK_DLOpenGetDevCfg(&fetch, device.c_str()), 0);
    SVRLINK_DLSetGetDCfgMsgCB(fetch, &log, &DemoFilesLog::OnMsg);
    SVRLINK_DLSetGetDCfgDataCB(fetch, &log, &DemoFilesLog::OnPiece);
    // Success is 1 here, unlike the calls around it that return 0.
    ASSERT_EQ(SVRLINK_DLStartGetDevCfg(fetch), 1);
    ASSERT_TRUE(log.WaitMsg());
    SVRLINK_DLStopGetDevCfg(fetch);
    SVRLINK_DLCloseGetDevCfg(fetch);

    log.Read([&](DemoFilesLog& got) {
        EXPECT_EQ(got.msgs, (std::vector<std::pair<int, int>>{{3, 0}})); // ended
        // Written at their offsets, the pieces are the file, none past its end.
        std::string file;
        // Pieces may come in another order, because the string grows to the furthest end seen. A
        // piece of 4 bytes at offset 8 makes an empty file 12 long with zeros in front, and a gap
        // left unfilled fails the comparison below.
        for (const auto& [offset, bytes] : got.pieces) {
            ASSERT_LE(offset + bytes.size(), expected.size());
            file.resize(std::max<size_t>(file.size(), offset + bytes.size()));
            file.replace(offset, bytes.size(), bytes);
        }
        EXPECT_EQ(file, expected);
        // Division rounded up: with pieces of 1000 bytes, 3500 bytes give (3500 + 999) / 1000 = 4.
        // Together with the equal content this rules out repeated pieces.
        EXPECT_EQ(got.pieces.size(),
                  (expected.size() + sim::ParamFileStore::kDefaultPieceBytes - 1) / sim::ParamFileStore::kDefaultPieceBytes);
    });
    EXPECT_EQ(m_sim.ParamFiles().Fetches(), 1);
}

TEST_F(DemoFleetFilesTest, TheFirstVehiclesDownloadTasksFillTwoPagesOfTheLastWeek)
{
    const std::string vehicle = m_sim.GetFleet().Vehicles().front().number;
    const SYSTEMTIME begin = DemoDay(7, 0, 0, 0);
    const SYSTEMTIME end = DemoDay(0, 23, 59, 59);
    // The lambda returns void because ASSERT needs that. A failed ASSERT leaves the lambda and not
    // the test, so the size checks below then fail as well.
    const auto page = [&](int offset, DemoFilesLog& log) {
        SVRLINK_QUERYHANDLE query = nullptr;
        ASSERT_EQ(SVRLINK_OpenDloadTaskQuery(&query, offset, 20), 0);
        SVRLINK_SetDloadTaskQueryMsgCB(query, &log, &DemoFilesLog::OnMsg);
        SVRLINK_SetDloadTaskQueryCountCB(query, &log, &DemoFilesLog::OnCount);
        SVRLINK_SetDloadTaskQueryDataCB(query, &log, &DemoFilesLog::OnTask);
        // memcpy brings no terminator, so the zeroed block supplies it; the number has to be
        // shorter than the block.
        char ids[kQueryDevIdBytes] = {};
        std::memcpy(ids, vehicle.data(), vehicle.size());
        ASSERT_EQ(SVRLINK_StartDloadTaskQuery(query, ids, 1, -1, "", &begin, &end), 0);
        ASSERT_TRUE(log.WaitMsg());
        SVRLINK_StopDloadTaskQuery(query);
        SVRLINK_CloseDloadTaskQuery(query);
    };
    DemoFilesLog first;
    DemoFilesLog second;
    page(0, first);
    page(20, second);
    std::vector<DloadTaskRecord> tasks = first.Read([](DemoFilesLog& l) { return l.tasks; });
    const std::vector<DloadTaskRecord> rest = second.Read([](DemoFilesLog& l) { return l.tasks; });
    // The count covers the whole result, not the page: 23 is reported although the first page
    // carries 20 records. The second page starts at record offset 20 and brings the other 3.
    EXPECT_EQ(first.Read([](DemoFilesLog& l) { return l.count; }), 23);
    EXPECT_EQ(tasks.size(), 20u);
    EXPECT_EQ(rest.size(), 3u);
    tasks.insert(tasks.end(), rest.begin(), rest.end());

    std::set<int32_t> ids, states, types;
    bool allChannels = false, oneChannel = false;
    for (const DloadTaskRecord& task : tasks) {
        EXPECT_STREQ(task.szDevIDNO, vehicle.c_str());
        EXPECT_GT(std::strlen(task.szLabel), 0u);
        // Tuples compare from the year down to the minute, so a task that begins and ends within
        // one minute would fail.
        EXPECT_LT(std::make_tuple(task.stBegin.wYear, task.stBegin.wMonth, task.stBegin.wDay, task.stBegin.wHour,
                                  task.stBegin.wMinute),
                  std::make_tuple(task.stEnd.wYear, task.stEnd.wMonth, task.stEnd.wDay, task.stEnd.wHour,
                                  task.stEnd.wMinute));
        ids.insert(task.nTaskId);
        states.insert(task.nState);
        types.insert(task.nRecordType);
        allChannels |= task.nChannel == kDloadTaskAllChannels;
        oneChannel |= task.nChannel >= 0 && task.nChannel < 4;
        // Only alarm recordings name alarm types.
        EXPECT_EQ(task.nAlarmTypes != 0, task.nRecordType >= 4) << task.nTaskId;
    }
    // 23 different ids in 23 records show that the two pages neither overlap nor repeat a task.
    EXPECT_EQ(ids.size(), 23u);
    EXPECT_EQ(states, (std::set<int32_t>{-1, 0, 1, 2}));
    EXPECT_EQ(types, (std::set<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(allChannels && oneChannel);
    // The next two vehicles have two each, the rest none.
    const auto all = m_sim.DloadTasks().Tasks();
    // Counted from the store directly, without the link. The maps must be equal, so a fourth
    // vehicle with even one task would add a key and fail.
    std::map<std::string, int> perVehicle;
    for (const DloadTaskRecord& task : all)
        ++perVehicle[task.szDevIDNO];
    const auto& vehicles = m_sim.GetFleet().Vehicles();
    EXPECT_EQ(perVehicle, (std::map<std::string, int>{
                              {vehicles[0].number, 23}, {vehicles[1].number, 2}, {vehicles[2].number, 2}}));
}

TEST_F(DemoFleetFilesTest, OfflineFilesAndTheFirstDevicesTask)
{
    const std::vector<OflFileEntry> files = m_sim.Offline().Files();
    ASSERT_EQ(files.size(), 3u);
    // The optional is checked with ASSERT before it is dereferenced; the task must point at the
    // first stored file by id.
    const auto task = m_sim.Offline().TaskOf(m_sim.GetFleet().AllDevices().front().deviceId);
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->nFileId, files.front().nFileId);
}

} // namespace
