// The login download tasks over loopback against platform-sim, run on the task runner.
#include "testsupport/login_codes.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/shell/tasks/task_runner.h"

#include "base/download_records.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libsvrlink/svrlink.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

using test_support::LoginCodes;

// The runner's single finish report.
struct PlanFinish {
    // Guards the call count and the failure count, which the callback sets while the test waits.
    std::mutex lock;
    std::condition_variable changed;
    int calls = 0;
    // Stays -1 until a report arrives, so a plan that never finishes cannot pass for one with no
    // failures.
    int failures = -1;
    // Must be set before the runner starts, because the callback uses it without a check.
    CTaskRunner* runner = nullptr;

    static void Callback(int32_t failureCount, intptr_t user)
    {
        auto* self = reinterpret_cast<PlanFinish*>(user);
        // The runner repeats its report for as long as a callback is set, so it is cleared first.
        // Doing this before the count is raised also means the waiting test cannot go on, and
        // destroy the runner, while the callback still needs it.
        self->runner->SetFinishCallback(0, nullptr);
        std::lock_guard<std::mutex> guard(self->lock);
        ++self->calls;
        self->failures = failureCount;
        // Notifying under the lock keeps this object alive for the call: the waiter needs the same
        // lock before it can return and let the object go out of scope.
        self->changed.notify_all();
    }
    // The condition is a count and not the bare signal, so a report that came before the wait
    // began is seen at once and a spurious wake is ignored. Returns false after 30 seconds without
    // a report.
    bool Wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 30s, [&] { return calls > 0; });
    }
};

// The hooks are plain functions without a user argument, so what they answer and record lives
// here. Both are atomic so that the test and a task on another thread can use them. An offer of 0
// means that no upgrade was requested.
std::atomic<int32_t> g_tasksInstalledVersion{0};
std::atomic<int32_t> g_tasksUpgradeOffered{0};

int32_t TasksInstalledVersion()
{
    return g_tasksInstalledVersion.load();
}

void TasksUpgradeRequested(int32_t offered)
{
    g_tasksUpgradeOffered = offered;
}

// The manager fills four counters at once; only the first, the total, is handed on.
int ModelVehicleCount()
{
    int vehicles = 0, online = 0, lost = 0, disk = 0;
    COMMONMGRVEHI_GetStaticsInfo(vehicles, online, lost, disk);
    return vehicles;
}

int ModelDeviceCount()
{
    int total = 0, online = 0, lost = 0, disk = 0;
    COMMONMGRDEV_GetStaticsInfo(total, online, lost, disk);
    return total;
}

// The vehicle and device managers are process-wide and outlive each test. The tests compare
// absolute totals such as 3 or 0, so leftovers from an earlier login would falsify them. This runs
// both before and after each test.
void ClearModel()
{
    COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
    COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
    COMMONMGRDEV_FreeDevInfo();
}

class LoginTasksTest : public ::testing::Test {
protected:
    // The vehicle count is a parameter because the simulator is built with the fixture, before
    // SetUp runs. A derived fixture chooses another fleet size through it.
    explicit LoginTasksTest(int vehicles = 3) : sim(sim::SimOptions{.vehicles = vehicles}) {}

    void SetUp() override
    {
        ClearModel();
        // The simulator must be listening before a login is tried, since Login takes the directory
        // port from it.
        ASSERT_TRUE(sim.Start());
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_EQ(SVRLINK_RegLoginMsg(&codes, &LoginCodes::Callback), 0);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        g_tasksInstalledVersion = 0;
        g_tasksUpgradeOffered = 0;
        CTaskGetAppInfo::SetInstalledVersionHook(&TasksInstalledVersion);
        CTaskGetAppInfo::SetUpgradeHook(&TasksUpgradeRequested);
    }
    void TearDown() override
    {
        CTaskGetAppInfo::SetInstalledVersionHook(nullptr);
        CTaskGetAppInfo::SetUpgradeHook(nullptr);
        // The login callback was registered with the address of codes. Shutting the link down
        // here, while codes and sim still exist, comes before the fixture's members are destroyed.
        SVRLINK_UnInitialize();
        ClearModel();
        // What a login's downloads set process-wide goes back to the defaults
        // the other tests of this executable expect.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
        CStaticObject<CVMgrMyMapInfomation>::GetInstance()->SetFormatUtf8(0);
        CStaticObject<CVMgrMyMapInfomation>::GetInstance()->DeleteAllMarker();
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(_tagGPSAppInfo{});
    }

    // Sets what the simulator will answer, logs in and waits for the outcome. The return value 0
    // of the login call only says that the request was started; the result arrives through the
    // registered callback as the last code.
    void Login(uint16_t serverKind = 0)
    {
        sim::LoginOutcome outcome;
        outcome.serverKind = serverKind;
        sim.Directory().SetLoginOutcome(outcome);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(codes.WaitCount(1));
        ASSERT_EQ(codes.codes.back(), 0);
        // The tasks look the server version up in this process-wide object, so it has to be filled
        // before any of them starts. A login with kind 2, for example, makes IsSvrVerV7 true.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(SVRLINK_GetSvrVersion());
    }

    // Runs the tasks as the login does (limit 4); the failure count.
    int RunPlan(std::vector<CTaskBase*> tasks)
    {
        // The runner takes over the tasks it is given and deletes them, so callers pass new
        // objects and must not use them after this returns.
        CTaskRunner runner;
        PlanFinish finish;
        finish.runner = &runner;
        for (CTaskBase* task : tasks)
            runner.AddTask(task);
        // The callback goes in before the start: a runner whose work is done ends its worker when
        // no callback is set, and the report would be lost.
        runner.SetFinishCallback(reinterpret_cast<intptr_t>(&finish), &PlanFinish::Callback);
        runner.Start(4);
        EXPECT_TRUE(finish.Wait());
        return finish.failures;
    }

    // Runs one task by itself, polling its flags as a window's timer does.
    static bool RunAlone(CTaskBase& task)
    {
        // No runner is involved, so the caller keeps the task, and there are no retries and no
        // follow-up.
        task.Start();
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!task.IsDone() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        // Done is asked again because the loop may also have ended on the 20 second limit. It is
        // read before failed on purpose: a task writes its failed flag first, so once done is seen
        // the outcome is valid.
        return task.IsDone() && !task.IsFailed();
    }

    sim::PlatformSim sim;
    LoginCodes codes;
};

TEST_F(LoginTasksTest, LoginPlanFillsModelAndSettings)
{
    Login();
    // The login's chain, with the status download run apart below.
    auto* appInfo = new CTaskGetAppInfo;
    // The device download is queued only after the application info has succeeded, so the plan
    // runs four tasks although three are added.
    appInfo->SetNextTask(new CTaskDevDown);
    EXPECT_EQ(RunPlan({appInfo, new CTaskUserInfo, new CTaskAlarmShiled}), 0);

    EXPECT_EQ(ModelVehicleCount(), 3);
    EXPECT_EQ(ModelDeviceCount(), 3);
    const sim::Fleet& fleet = sim.GetFleet();
    // Generation 6: each vehicle has the one device its record names.
    for (const std::string& id : fleet.Devices()) {
        const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(id.c_str());
        ASSERT_NE(device, 0) << id;
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(id.c_str());
        ASSERT_NE(vehicle, 0) << id;
        // The list is allocated by the call and has to be given back with LIBCOMMON_Release. Only
        // the count is needed here.
        long* list = nullptr;
        int count = 0;
        COMMONVEHICLE_GetDevList(vehicle, &list, count);
        LIBCOMMON_Release(list);
        EXPECT_EQ(count, 1) << id;
    }
    EXPECT_EQ(CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8, 1);
    for (uint32_t type : fleet.AlarmShield())
        EXPECT_EQ(CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->FindAlarmType(static_cast<int>(type)), 1);
    EXPECT_EQ(g_tasksUpgradeOffered.load(), 0) << "the sim offers no client version";

    // The status download asks for every device of the model and each takes its record.
    const size_t statusBefore = sim.Directory().Count(kDownTypeDevice, kDownCmdDevStatus);
    CTaskDevStatus status;
    ASSERT_TRUE(RunAlone(status));
    EXPECT_EQ(status.AppliedCount(), 3);
    // One request serves all three devices: the count rises by 1, not by 3.
    EXPECT_EQ(sim.Directory().Count(kDownTypeDevice, kDownCmdDevStatus), statusBefore + 1);
}

TEST_F(LoginTasksTest, UserInfoGrantsAlarmShieldAndStoresFlags)
{
    // Every section: client function word 0x5, an ordinary user with 613,
    // map configuration, users, account kind 2, client functions.
    std::vector<uint8_t> reply(4);
    // The reply opens with a four-byte mask that says which sections follow.
    const uint32_t mask = sim::kUserConfigAllSections;
    std::memcpy(reply.data(), &mask, 4);
    // Stays at 4, the start of the first section, while the loop appends each section filled with
    // zeros. The offsets below count from here.
    size_t at = reply.size();
    for (size_t size : kDownUserConfigSectionSize)
        reply.resize(reply.size() + size, 0);
    const uint32_t functions = 0x5;
    std::memcpy(reply.data() + at, &functions, 4);
    _tagUserPrivilege privilege{};
    privilege.nUserType = 1;
    std::strcpy(privilege.szPrivilege, "613,");
    std::memcpy(reply.data() + at + 4, &privilege, sizeof privilege);
    const int32_t accountKind = 2;
    // Skips the function word (4), the privilege record (1028), the map configuration (144) and
    // the users (552), which puts the account kind 1728 bytes after the first section's start. A
    // change to any section size moves it.
    std::memcpy(reply.data() + at + 4 + 1028 + 144 + 552, &accountKind, 4);
    sim.Downloads().SetReply(kDownTypeConfig, kDownCmdUserConfig, sim::DownloadReply{.payload = reply});

    Login();
    CTaskUserInfo task;
    ASSERT_TRUE(RunAlone(task));
    CUserPrivilegeManger* privileges = CStaticObject<CUserPrivilegeManger>::GetInstance();
    EXPECT_EQ(privileges->IsPrivilege(613), 1);
    EXPECT_EQ(privileges->IsPrivilege(kPrivilegeAlarmShield), 1) << "granted though the server did not send it";
    // The flags are kept exactly as sent. The two checks that follow show that 0x5 turns one
    // feature on and leaves the other off.
    EXPECT_EQ(CSvrConfig::GetInstance()->GetFlags(), 0x5u);
    EXPECT_FALSE(CSvrConfig::GetInstance()->IsDevCtrlEnabled());
    EXPECT_TRUE(CSvrConfig::GetInstance()->IsWifiEnabled());
    EXPECT_EQ(CTaskUserInfo::GetAccountKind(), 2);
    task.Stop();
}

TEST_F(LoginTasksTest, OfferedClientVersionRequestsUpdaterOnlyWhenNewer)
{
    // A request is expected only for an offer above the installed version, and it carries the
    // offered number: 7 against 8 requests 8, while 8 against 8 and 0 against 0 request nothing.
    struct Row {
        int32_t installed;
        int32_t offered;
        int32_t requested;
    };
    Login();
    for (const Row row : {Row{7, 8, 8}, Row{8, 8, 0}, Row{0, 0, 0}}) {
        _tagGPSAppInfo info = sim::MakeAppInfo(sim.GetFleet());
        // The offered version is the four-byte value at offset 300 of the record.
        // OfferedClientVersion must read the same value back below.
        std::memcpy(reinterpret_cast<unsigned char*>(&info) + 300, &row.offered, 4);
        std::vector<uint8_t> payload(sizeof info);
        std::memcpy(payload.data(), &info, sizeof info);
        sim.Downloads().SetReply(kDownTypeConfig, kDownCmdAppInfo, sim::DownloadReply{.payload = payload});
        g_tasksInstalledVersion = row.installed;
        // The first row leaves 8 here, which would make the second row fail without this reset.
        g_tasksUpgradeOffered = 0;
        CTaskGetAppInfo task;
        ASSERT_TRUE(RunAlone(task));
        EXPECT_EQ(CTaskGetAppInfo::OfferedClientVersion(CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo()),
                  row.offered);
        EXPECT_EQ(g_tasksUpgradeOffered.load(), row.requested) << row.installed << " " << row.offered;
    }
}

TEST_F(LoginTasksTest, RefusedDownloadFailsThePlanAndStartsNoFollowUp)
{
    sim.Downloads().SetReply(kDownTypeConfig, kDownCmdAppInfo, sim::DownloadReply{.result = 1});
    Login();
    auto* appInfo = new CTaskGetAppInfo;
    appInfo->SetNextTask(new CTaskDevDown);
    // Only the refused task counts. Its follow-up is dropped without being started and adds no
    // failure of its own.
    EXPECT_EQ(RunPlan({appInfo, new CTaskAlarmShiled}), 1);
    EXPECT_EQ(ModelVehicleCount(), 0) << "the device download never started";
}

TEST_F(LoginTasksTest, DroppedConnectionFailsTheTask)
{
    sim.Downloads().SetReply(kDownTypeConfig, kDownCmdArmShield,
                             sim::DownloadReply{.fault = sim::DownloadReply::Fault::Close});
    Login();
    CTaskAlarmShiled task;
    EXPECT_FALSE(RunAlone(task));
    // RunAlone also returns false when time runs out, so this check shows that the task itself
    // reported the failure.
    EXPECT_TRUE(task.IsFailed());
}

TEST_F(LoginTasksTest, WholeListSkipsOrphanRelationsAndReleasesItsObjects)
{
    Login(2);
    ASSERT_TRUE(CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7());
    // The fleet's list plus one relation whose vehicle is not in it.
    std::vector<uint8_t> list = sim::BuildDeviceListJT808(sim.GetFleet());
    // The number of relations is the four-byte value at offset 8, and the relation records come
    // last in the list. One more record can therefore be appended at the end, provided this number
    // is raised with it.
    uint32_t relations = 0;
    std::memcpy(&relations, list.data() + 8, 4);
    // Starts from a valid record so that only the two identifiers and the device number differ.
    // Each identifier is cleared first, so no bytes of the old one remain behind a shorter text.
    _tagGPSVehiDevRelation orphan = sim::MakeRelationRecord(sim.GetFleet(), 0);
    std::memset(orphan.szVehiIDNO, 0, sizeof orphan.szVehiIDNO);
    std::strcpy(orphan.szVehiIDNO, "NO-SUCH-VEHICLE");
    std::memset(orphan.szDevIDNO, 0, sizeof orphan.szDevIDNO);
    std::strcpy(orphan.szDevIDNO, "ORPHAN-DEV");
    orphan.nDevID = 99999;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&orphan);
    list.insert(list.end(), bytes, bytes + sizeof orphan);
    ++relations;
    std::memcpy(list.data() + 8, &relations, 4);
    sim.Downloads().SetReply(kDownTypeDevice, kDownCmdDevList808, sim::DownloadReply{.payload = list});

    CTaskDevDown task;
    ASSERT_TRUE(RunAlone(task));
    EXPECT_EQ(task.HeldVehicleCount(), 3u);
    EXPECT_EQ(task.HeldDeviceCount(), 3u) << "the orphan relation made no device";
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO("ORPHAN-DEV"), 0);
    // Stopping a finished download releases the task's own objects only. The totals below show
    // that the shared model does not depend on them.
    task.Stop();
    EXPECT_EQ(task.HeldVehicleCount() + task.HeldGroupCount() + task.HeldDeviceCount(), 0u);
    EXPECT_EQ(ModelVehicleCount(), 3) << "the managers keep their merged copies";
    EXPECT_EQ(ModelDeviceCount(), 3);
    task.Stop(); // a second stop releases nothing twice
}

TEST_F(LoginTasksTest, StoppingADownloadThatRunsReleasesOnce)
{
    // Both list commands get the same delayed reply, so whichever of them the task sends is still
    // unanswered when it is stopped and restarted.
    sim.Downloads().SetReply(kDownTypeDevice, kDownCmdDevListEx,
                             sim::DownloadReply{.payload = sim::BuildDeviceList(sim.GetFleet()), .delay = 200ms});
    sim.Downloads().SetReply(kDownTypeDevice, kDownCmdDevList,
                             sim::DownloadReply{.payload = sim::BuildDeviceList(sim.GetFleet()), .delay = 200ms});
    Login();
    {
        auto task = std::make_unique<CTaskDevDown>();
        task->Start();
        task->Stop();
        task->Start(); // a restart closes the first request
    } // destroyed while running: stopped and released
    // None of the interrupted downloads may reach the model, so it is as empty as SetUp left it.
    EXPECT_EQ(ModelVehicleCount(), 0);
}

// An operator with no devices.
class EmptyFleetTasksTest : public LoginTasksTest {
protected:
    // Zero vehicles makes the simulator serve an empty fleet; everything else is inherited.
    EmptyFleetTasksTest() : LoginTasksTest(0) {}
};

TEST_F(EmptyFleetTasksTest, EmptyFleetLoadsAndStatusNeedsNoRequest)
{
    Login();
    const size_t statusBefore = sim.Directory().Count(kDownTypeDevice, kDownCmdDevStatus);
    auto* devices = new CTaskDevDown;
    // The chain is application info, then devices, then status, so the status task looks at the
    // model only after the device download has filled it, here with nothing.
    devices->SetNextTask(new CTaskDevStatus);
    auto* appInfo = new CTaskGetAppInfo;
    appInfo->SetNextTask(devices);
    // Having no device to ask about counts as success: the status task must still finish, or the
    // plan would never report.
    EXPECT_EQ(RunPlan({appInfo, new CTaskUserInfo, new CTaskAlarmShiled}), 0);
    EXPECT_EQ(ModelVehicleCount(), 0);
    EXPECT_EQ(sim.Directory().Count(kDownTypeDevice, kDownCmdDevStatus), statusBefore);
}

} // namespace
