// The five download tasks that follow a login, over libsvrlink's download requests.
#include "tarvenor/shell/tasks/login_tasks.h"

#include "base/download_records.h"
#include "base/log_writer.h"
#include "base/status_records.h"
#include "components/libmapview/mapview_map.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink_download.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"

#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

// The first argument of the download callbacks. Failed and finished mean the same in all five
// tasks; in the fleet download kMsgRecord carries a group, and vehicles, relations and the whole
// list have their own values.
constexpr int kMsgRecord = 1;
constexpr int kMsgFailed = 2;
constexpr int kMsgFinished = 3;
constexpr int kMsgVehicle = 0;
constexpr int kMsgRelation = 4;
constexpr int kMsgWholeList = 5;

constexpr size_t kAppInfoClientVersionOffset = 300;
constexpr size_t kAppInfoMapTextModeOffset = 297;
constexpr int kEditionBitMapMarkerOff = 17;

void TaskLog(const char* format, int value)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 1, format, value);
}

// The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
uint32_t ElapsedSince(uint32_t start)
{
    return platform::GetTickCount() - start;
}

// Atomic because the application sets the hooks while the download callbacks, which run on the
// library's threads, read them.
std::atomic<CTaskGetAppInfo::UpgradeHook> g_upgradeHook{nullptr};
std::atomic<CTaskGetAppInfo::InstalledVersionHook> g_installedVersionHook{nullptr};
std::atomic<int32_t> g_accountKind{0};

} // namespace

// ---- application information ----

CTaskGetAppInfo::~CTaskGetAppInfo()
{
    // The library holds this object as its user pointer, so the download is ended before the
    // members go.
    Stop();
}

// Copied byte by byte, so the offset needs neither a named field nor alignment.
int32_t CTaskGetAppInfo::OfferedClientVersion(const _tagGPSAppInfo& info)
{
    int32_t version = 0;
    std::memcpy(&version, reinterpret_cast<const unsigned char*>(&info) + kAppInfoClientVersionOffset, sizeof version);
    return version;
}

void CTaskGetAppInfo::SetUpgradeHook(UpgradeHook hook)
{
    g_upgradeHook.store(hook);
}

void CTaskGetAppInfo::SetInstalledVersionHook(InstalledVersionHook hook)
{
    g_installedVersionHook.store(hook);
}

// Runs again from a clean state: an earlier download is closed first, then the result goes back to
// not failed, not done. An open or start that fails sets failed and done at once, so a caller
// waiting for the end does not hang.
void CTaskGetAppInfo::Start()
{
    Stop();
    SetResult(false, false);
    {
        std::lock_guard<std::mutex> guard(m_recordLock);
        m_hasInfo = false;
    }
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_DOWNOpenAppInfo(&handle) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    // Kept before the start, so Stop closes the handle even when the start fails.
    m_handle = handle;
    // Registered before the start, so that no record arrives without a receiver.
    SVRLINK_DOWNRegAppInfoCB(handle, this, &CTaskGetAppInfo::OnRecord);
    if (SVRLINK_DOWNStartAppInfo(handle) != 0)
        SetResult(true, true);
}

// May be called repeatedly: the cleared handle makes a second call do nothing, which Start and the
// destructor rely on.
void CTaskGetAppInfo::Stop()
{
    if (!m_handle)
        return;
    SVRLINK_DOWNStopAppInfo(m_handle);
    SVRLINK_DOWNCloseAppInfo(m_handle);
    m_handle = nullptr;
}

// A record is only stored; the settings are changed when the finish message comes. Other kinds are
// ignored.
void CTaskGetAppInfo::OnRecord(int kind, const void* record, void* user)
{
    auto* task = static_cast<CTaskGetAppInfo*>(user);
    if (!task)
        return;
    if (kind == kMsgRecord) {
        if (!record)
            return;
        std::lock_guard<std::mutex> guard(task->m_recordLock);
        std::memcpy(&task->m_info, record, sizeof task->m_info);
        task->m_hasInfo = true;
        return;
    }
    if (kind == kMsgFailed) {
        task->SetResult(true, true);
        return;
    }
    if (kind != kMsgFinished)
        return;

    _tagGPSAppInfo info;
    {
        // Copied out so that the lock is not held during the calls into the map, the settings and
        // the hooks.
        std::lock_guard<std::mutex> guard(task->m_recordLock);
        info = task->m_info;
    }
    CMgrAppInfo* appInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    appInfo->SetAppInfo(info);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    // The mode drives two switches: up to 1 both are 0, at 2 only the load position is 1, from 3
    // the UTF-8 format is 1 as well. The byte is read as signed, so values from 128 up count as
    // negative and leave both at 0.
    const int8_t mapTextMode = static_cast<int8_t>(bytes[kAppInfoMapTextModeOffset]);
    CStaticObject<CVMgrMyMapInfomation>::GetInstance()->SetFormatUtf8(mapTextMode >= 3 ? 1 : 0);
    // The map component's tile server: the directory server's address for
    // the map and the web port.
    MAP_SetMapIPPort(appInfo->GetDirSvrIP(1).c_str(), info.nWebPort);
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(INI_ID_WEB_PORT, info.nWebPort);
    const std::string server = platform::WideToUtf8(appInfo->GetDirSvrIP(0));
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "StartAppInfoLoad %s,%d", server.c_str(), info.nWebPort);
    MAP_SetMapLoadPos(mapTextMode > 1 ? 1 : 0);

    const int32_t offered = OfferedClientVersion(info);
    const InstalledVersionHook installed = g_installedVersionHook.load();
    const UpgradeHook upgrade = g_upgradeHook.load();
    // Without an installed-version hook the installed version counts as 0, so every positive offer
    // calls the upgrade hook. With 5 installed, an offer of 6 calls it and an offer of 5 does not.
    if (upgrade && offered > 0 && (installed ? installed() : 0) < offered)
        upgrade(offered);
    // Set last, so whoever sees the task done finds the settings already applied.
    task->SetResult(false, true);
}

// ---- device download ----

// The records of a download as they arrive, and the objects made from them.
struct CTaskDevDown::Held {
    std::vector<unsigned char> groups, vehicles, relations;
    int32_t groupCount = 0, vehicleCount = 0, relationCount = 0;
    // Owns every group, vehicle and device it made; each is released once.
    std::unique_ptr<deskbase::FleetLoad> load;
    // Guards the raw records, their counts and load, which the callbacks fill while other threads
    // may count or release them.
    mutable std::mutex lock;

    // Joins the single records into the form the whole list arrives in, so one Build serves both:
    // three 32-bit counts in 12 bytes, then all groups, all vehicles, all relations. The caller
    // must hold lock; taking it here again would deadlock.
    std::vector<unsigned char> Block() const
    {
        const int32_t counts[3] = {groupCount, vehicleCount, relationCount};
        std::vector<unsigned char> block(sizeof counts);
        std::memcpy(block.data(), counts, sizeof counts);
        block.insert(block.end(), groups.begin(), groups.end());
        block.insert(block.end(), vehicles.begin(), vehicles.end());
        block.insert(block.end(), relations.begin(), relations.end());
        return block;
    }
};

CTaskDevDown::CTaskDevDown() : CTaskBase(0), m_held(std::make_unique<Held>()) {}

CTaskDevDown::~CTaskDevDown()
{
    Stop();
}

void CTaskDevDown::ReleaseHeld()
{
    // The objects move out under the lock and are destroyed after it, so the counting methods do
    // not wait for the release of a big fleet.
    std::unique_ptr<deskbase::FleetLoad> load;
    {
        std::lock_guard<std::mutex> guard(m_held->lock);
        load = std::move(m_held->load);
        // Swapped out, not cleared: the raw records' memory goes now.
        std::vector<unsigned char>().swap(m_held->groups);
        std::vector<unsigned char>().swap(m_held->vehicles);
        std::vector<unsigned char>().swap(m_held->relations);
        m_held->groupCount = m_held->vehicleCount = m_held->relationCount = 0;
    }
    // load's destructor releases the vehicles (with their devices), then the groups.
    if (!load)
        return;
    // Released before the trim, or their pages could not be given back.
    load.reset();
    // The download's blocks and copies were the biggest allocations of the
    // login, made on the library's threads: give their free pages back.
    malloc_trim(0);
}

// Counts built objects only: while raw records are still coming in, load is null and the answer is
// 0.
size_t CTaskDevDown::HeldGroupCount() const
{
    std::lock_guard<std::mutex> guard(m_held->lock);
    return m_held->load ? m_held->load->Groups().size() : 0;
}

size_t CTaskDevDown::HeldVehicleCount() const
{
    std::lock_guard<std::mutex> guard(m_held->lock);
    return m_held->load ? m_held->load->Vehicles().size() : 0;
}

size_t CTaskDevDown::HeldDeviceCount() const
{
    std::lock_guard<std::mutex> guard(m_held->lock);
    return m_held->load ? m_held->load->Devices().size() : 0;
}

// A version 7 server sends the list as one block to OnData, others send single records to
// OnRecord. Both ways end in BuildAndMerge.
void CTaskDevDown::Start()
{
    Stop();
    SetResult(false, false);
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_DEVOpenDevDownEx(&handle) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    // Reads what CTaskGetAppInfo stored, so that task must have finished for the character set to
    // follow the platform's current answer.
    if (CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8 > 0)
        SVRLINK_DEVSetCharEx(handle, 1);
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7())
        SVRLINK_DEVRegDevDownDataCBEx(handle, this, &CTaskDevDown::OnData);
    else
        SVRLINK_DEVRegDevDownCBEx(handle, this, &CTaskDevDown::OnRecord);
    if (SVRLINK_DEVStartDevDownEx(handle, 0, 0) != 0)
        SetResult(true, true);
}

void CTaskDevDown::Stop()
{
    if (m_handle) {
        SVRLINK_DEVStopDevDownEx(m_handle);
        SVRLINK_DEVCloseDevDownEx(m_handle);
        m_handle = nullptr;
    }
    // Runs after the close and also without a handle, so what a finished run still holds is freed
    // too.
    ReleaseHeld();
}

namespace {

// Builds the model objects from a block and merges them into the managers.
bool BuildAndMerge(std::unique_ptr<deskbase::FleetLoad>& held, const void* data, size_t size)
{
    auto load = std::make_unique<deskbase::FleetLoad>();
    if (!load->Build(data, size))
        return false;
    load->UpdateManagers();
    held = std::move(load);
    return true;
}

} // namespace

void CTaskDevDown::OnRecord(int kind, const void* record, void* user)
{
    auto* task = static_cast<CTaskDevDown*>(user);
    if (!task)
        return;
    Held& held = *task->m_held;
    // The callback gives no length, so each kind passes its fixed record size. A null record adds
    // neither bytes nor a count, which keeps the counts in step with the data that Build reads.
    const auto append = [&](std::vector<unsigned char>& into, int32_t& count, size_t size) {
        if (!record)
            return;
        std::lock_guard<std::mutex> guard(held.lock);
        const auto* bytes = static_cast<const unsigned char*>(record);
        into.insert(into.end(), bytes, bytes + size);
        ++count;
    };
    switch (kind) {
    case kMsgRecord:
        append(held.groups, held.groupCount, kGpsDevGroupSize);
        break;
    case kMsgVehicle:
        append(held.vehicles, held.vehicleCount, kGpsDevInfoSize);
        break;
    case kMsgRelation:
        append(held.relations, held.relationCount, kGpsVehiDevRelationSize);
        break;
    case kMsgFailed:
        task->SetResult(true, true);
        break;
    // The objects can be made only now, as a relation may name vehicles and the block's head needs
    // the final counts.
    case kMsgFinished: {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "%s", "StartDeviceLoad End");
        bool built;
        {
            std::lock_guard<std::mutex> guard(held.lock);
            const std::vector<unsigned char> block = held.Block();
            built = BuildAndMerge(held.load, block.data(), block.size());
        }
        // A list that could not be built ends the task as failed, though the download itself
        // finished.
        task->SetResult(!built, true);
        break;
    }
    default:
        break;
    }
}

void CTaskDevDown::OnData(int kind, const void* buffer, int length, void* user)
{
    auto* task = static_cast<CTaskDevDown*>(user);
    if (!task)
        return;
    // A good list sets no result yet; the finish message does. A null, empty or unreadable one
    // fails the task at once.
    if (kind == kMsgWholeList) {
        const uint32_t start = platform::GetTickCount();
        Held& held = *task->m_held;
        bool built = false;
        if (buffer && length > 0) {
            std::lock_guard<std::mutex> guard(held.lock);
            built = BuildAndMerge(held.load, buffer, static_cast<size_t>(length));
        }
        TaskLog("CLoadThread::DoDownDevCB nGPSVehiDevRelation_S time：%d", static_cast<int>(ElapsedSince(start)));
        if (!built)
            task->SetResult(true, true);
        return;
    }
    if (kind == kMsgFailed) {
        task->SetResult(true, true);
        return;
    }
    if (kind == kMsgFinished) {
        // Success only when a whole list was taken.
        std::lock_guard<std::mutex> guard(task->m_held->lock);
        // load is still null if no list came or none could be built, so the finish then counts as
        // a failure.
        task->SetResult(!task->m_held->load, true);
    }
}

// ---- device status ----

CTaskDevStatus::~CTaskDevStatus()
{
    Stop();
}

// Asks for the devices in the model at this moment, so the fleet download has to be merged before.
void CTaskDevStatus::Start()
{
    Stop();
    SetResult(false, false);
    m_applied = 0;
    _tagGPSDeviceIDNO* ids = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDev(&ids, count);
    // Owns the array from the model and releases it on every way out, including the early returns.
    std::unique_ptr<_tagGPSDeviceIDNO, void (*)(void*)> owned(ids, &LIBCOMMON_Release);
    // A fleet without devices has nothing to ask for: the task is done without failure and no
    // download is opened.
    if (count <= 0 || !ids) {
        SetResult(false, true);
        return;
    }
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_DEVOpenDevStatusDown(&handle) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    SVRLINK_DEVRegDevStatusCBEx(handle, this, &CTaskDevStatus::OnData);
    // The ids go over as plain bytes, so each array element must be exactly as long as the
    // library's step, or later ids would be read from the wrong place.
    static_assert(sizeof(_tagGPSDeviceIDNO) == kDownDevIdSize);
    SVRLINK_DEVSetStatusDevice(handle, reinterpret_cast<const char*>(ids), count);
    if (SVRLINK_DEVStartDevStatusDown(handle) != 0)
        SetResult(true, true);
}

void CTaskDevStatus::Stop()
{
    if (!m_handle)
        return;
    SVRLINK_DEVStopDevStatusDown(m_handle);
    SVRLINK_DEVCloseDevStatusDown(m_handle);
    m_handle = nullptr;
}

void CTaskDevStatus::OnData(int kind, const void* buffer, int length, void* user)
{
    auto* task = static_cast<CTaskDevStatus*>(user);
    if (!task)
        return;
    if (kind == kMsgRecord) {
        const uint32_t start = platform::GetTickCount();
        // Status may come in several blocks, so the counts add up; Start sets the sum to 0. The
        // temporary FleetLoad only applies the status and holds no built objects afterwards.
        if (buffer && length > 0)
            task->m_applied += deskbase::FleetLoad().ApplyStatus(buffer, static_cast<size_t>(length));
        TaskLog("CLoadThread::DoDownStatusEx data time:%d", static_cast<int>(ElapsedSince(start)));
    } else if (kind == kMsgFailed) {
        task->SetResult(true, true);
    } else if (kind == kMsgFinished) {
        task->SetResult(false, true);
    }
}

// ---- user information ----

CTaskUserInfo::~CTaskUserInfo()
{
    Stop();
}

int32_t CTaskUserInfo::GetAccountKind()
{
    return g_accountKind.load();
}

void CTaskUserInfo::SetAccountKind(int32_t kind)
{
    g_accountKind.store(kind);
}

// The kinds wanted are set between open and start, as they belong to the request.
void CTaskUserInfo::Start()
{
    Stop();
    SetResult(false, false);
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_DEVOpenUserInfoDown(&handle) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    SVRLINK_DEVRegUserInfoDownCB(handle, this, &CTaskUserInfo::OnRecord);
    // 55 is 1 + 2 + 4 + 16 + 32, that is bits 0, 1, 2, 4 and 5, matching the cases of OnRecord. A
    // new case there needs its bit in the mask.
    SVRLINK_DEVSetUserInfoConfigDown(handle, kKindMask);
    if (SVRLINK_DEVStartUserInfoDown(handle) != 0)
        SetResult(true, true);
}

void CTaskUserInfo::Stop()
{
    if (!m_handle)
        return;
    SVRLINK_DEVStopUserInfoDown(m_handle);
    SVRLINK_DEVCloseUserInfoDown(m_handle);
    m_handle = nullptr;
}

// Each part is applied as it arrives, and subKind tells which it is. A null record changes nothing
// and is only timed in the log.
void CTaskUserInfo::OnRecord(int kind, int subKind, const void* record, void* user)
{
    auto* task = static_cast<CTaskUserInfo*>(user);
    if (!task)
        return;
    const uint32_t start = platform::GetTickCount();
    if (kind == kMsgRecord && record) {
        switch (subKind) {
        case 0:
            CSvrConfig::GetInstance()->SetClientFunction(record);
            break;
        case 1: {
            // A local copy, because the grant below changes it and the library's record is const.
            _tagUserPrivilege privilege;
            std::memcpy(&privilege, record, sizeof privilege);
            // Builds without edition bit 0 grant the alarm shield (bounded append).
            GrantEditionPrivileges(privilege);
            CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(privilege);
            break;
        }
        case 2: {
            _tagUserMapConfig config;
            std::memcpy(&config, record, sizeof config);
            CStaticObject<CUserMapConfig>::GetInstance()->SetUserMapConfig(1, config);
            break;
        }
        case 4: {
            int32_t accountKind = 0;
            std::memcpy(&accountKind, record, sizeof accountKind);
            SetAccountKind(accountKind);
            break;
        }
        case 5: {
            _tagClientFunction function;
            std::memcpy(&function, record, sizeof function);
            CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&function);
            break;
        }
        default:
            break;
        }
    } else if (kind == kMsgFailed) {
        task->SetResult(true, true);
    } else if (kind == kMsgFinished) {
        CUserMapConfig* mapConfig = CStaticObject<CUserMapConfig>::GetInstance();
        // An operator without a stored map configuration gets an empty one, passed with 0 where a
        // downloaded one has 1, so the settings are filled before the task reports done.
        if (!mapConfig->IsLoadUserMapConfigFinish())
            mapConfig->SetUserMapConfig(0, _tagUserMapConfig{});
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "%s", "StartUserInfo End");
        task->SetResult(false, true);
    }
    TaskLog("CLoadThread::DoDownConfig time :%d", static_cast<int>(ElapsedSince(start)));
}

// ---- alarm shield ----

CTaskAlarmShiled::~CTaskAlarmShiled()
{
    Stop();
}

void CTaskAlarmShiled::Start()
{
    Stop();
    SetResult(false, false);
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_DEVOpenArmShieldDown(&handle) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    SVRLINK_DEVRegArmShieldDownCB(handle, this, &CTaskAlarmShiled::OnRecord);
    if (SVRLINK_DEVStartArmShieldDown(handle) != 0)
        SetResult(true, true);
}

void CTaskAlarmShiled::Stop()
{
    if (m_handle) {
        SVRLINK_DEVStopArmShieldDown(m_handle);
        SVRLINK_DEVCloseArmShieldDown(m_handle);
        m_handle = nullptr;
    }
    // Cleared after the close, so the next run starts with an empty set and does not keep types
    // the operator has since unshielded.
    std::lock_guard<std::mutex> guard(m_setLock);
    m_types.clear();
}

void CTaskAlarmShiled::OnRecord(int kind, const void* record, void* user)
{
    auto* task = static_cast<CTaskAlarmShiled*>(user);
    if (!task)
        return;
    if (kind == kMsgRecord) {
        if (!record)
            return;
        int32_t type = 0;
        std::memcpy(&type, record, sizeof type);
        // The set drops repeats and sorts: 9, 4, 9 are handed over as 4, 9.
        std::lock_guard<std::mutex> guard(task->m_setLock);
        task->m_types.insert(type);
    } else if (kind == kMsgFailed) {
        task->SetResult(true, true);
    } else if (kind == kMsgFinished) {
        std::vector<int> types;
        {
            // Copied under the lock, so the manager is called without it. With no shielded type
            // the manager still gets a list, of length 0.
            std::lock_guard<std::mutex> guard(task->m_setLock);
            types.assign(task->m_types.begin(), task->m_types.end());
        }
        CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(
            types.data(), static_cast<int>(types.size()));
        task->SetResult(false, true);
    }
}

// ---- server function flags ----

CSvrConfig* CSvrConfig::GetInstance()
{
    static CSvrConfig instance;
    return &instance;
}

// Takes only the first word of the record; a null record leaves the flags alone. A word of 5 (1 +
// 4) turns the map marker and Wi-Fi on and device control and traffic off.
void CSvrConfig::SetClientFunction(const void* record)
{
    if (!record)
        return;
    uint32_t flags = 0;
    std::memcpy(&flags, record, sizeof flags);
    m_flags.store(flags);
}

bool CSvrConfig::IsMapMarkerEnabled() const
{
    // The edition bit wins over the server's flag, so it is asked first.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(kEditionBitMapMarkerOff))
        return false;
    return (m_flags.load() & 1u) != 0;
}
