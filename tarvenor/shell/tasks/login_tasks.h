#pragma once
// The downloads that follow a successful login: application information,
// the operator's fleet, the devices' last status, the operator's user
// information and alarm shield. Each fills libdeskbase's model or settings.
#include "base/fleet_records.h"
#include "tarvenor/shell/tasks/task_base.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

// Application information of the platform (web port, map text mode, client version).
class CTaskGetAppInfo : public CTaskBase {
public:
    CTaskGetAppInfo() : CTaskBase(0) {}
    ~CTaskGetAppInfo() override;
    void Start() override;
    void Stop() override;

    // The client version the platform offers (int at 300 of the record).
    static int32_t OfferedClientVersion(const _tagGPSAppInfo& info);

    // Called when the platform offers a newer client than the installed one
    // (the application requests the updater). Set by the application.
    using UpgradeHook = void (*)(int32_t offeredVersion);
    static void SetUpgradeHook(UpgradeHook hook);
    // The installed version the offer is compared with. Set by the application.
    using InstalledVersionHook = int32_t (*)();
    static void SetInstalledVersionHook(InstalledVersionHook hook);

    static void OnRecord(int kind, const void* record, void* user);

private:
    void* m_handle = nullptr;
    std::mutex m_recordLock;
    _tagGPSAppInfo m_info{};
    bool m_hasInfo = false;
};

// The operator's groups, vehicles and devices, merged into the model.
class CTaskDevDown : public CTaskBase {
public:
    CTaskDevDown();
    ~CTaskDevDown() override;
    void Start() override;
    void Stop() override;

    // Objects the running download holds (for tests); 0 once released.
    size_t HeldGroupCount() const;
    size_t HeldVehicleCount() const;
    size_t HeldDeviceCount() const;

    static void OnRecord(int kind, const void* record, void* user);
    static void OnData(int kind, const void* buffer, int length, void* user);

private:
    struct Held;
    void ReleaseHeld();

    void* m_handle = nullptr;
    std::unique_ptr<Held> m_held;
};

// The last known status and position of every device of the model.
class CTaskDevStatus : public CTaskBase {
public:
    CTaskDevStatus() : CTaskBase(0) {}
    ~CTaskDevStatus() override;
    void Start() override;
    void Stop() override;

    // Records a device of the model took in the last run.
    int AppliedCount() const { return m_applied.load(); }

    static void OnData(int kind, const void* buffer, int length, void* user);

private:
    void* m_handle = nullptr;
    std::atomic<int> m_applied{0};
};

// The operator's server functions, privileges, map configuration, account
// kind and client functions.
class CTaskUserInfo : public CTaskBase {
public:
    // Kinds 0, 1, 2, 4 and 5.
    static constexpr uint32_t kKindMask = 55;

    CTaskUserInfo() : CTaskBase(0) {}
    ~CTaskUserInfo() override;
    void Start() override;
    void Stop() override;

    // The account kind of the logged-in operator (kind 4 of the download);
    // 2: the password may not be changed. 0 until downloaded.
    static int32_t GetAccountKind();
    static void SetAccountKind(int32_t kind);

    static void OnRecord(int kind, int subKind, const void* record, void* user);

private:
    void* m_handle = nullptr;
};

// The alarm types the operator has shielded.
class CTaskAlarmShiled : public CTaskBase {
public:
    CTaskAlarmShiled() : CTaskBase(0) {}
    ~CTaskAlarmShiled() override;
    void Start() override;
    void Stop() override;

    static void OnRecord(int kind, const void* record, void* user);

private:
    void* m_handle = nullptr;
    std::mutex m_setLock;
    std::set<int32_t> m_types;
};

// Server function flags from the user information (all set until it arrives).
class CSvrConfig {
public:
    static CSvrConfig* GetInstance();

    // The first 32-bit word of a _tagClientFunction record.
    void SetClientFunction(const void* record);
    void SetFlags(uint32_t flags) { m_flags.store(flags); }
    uint32_t GetFlags() const { return m_flags.load(); }

    bool IsMapMarkerEnabled() const; // off whenever edition bit 17 is set
    bool IsDevCtrlEnabled() const { return (m_flags.load() & 2u) != 0; }
    bool IsWifiEnabled() const { return (m_flags.load() & 4u) != 0; }
    bool IsTrafficEnabled() const { return (m_flags.load() & 8u) != 0; }

private:
    std::atomic<uint32_t> m_flags{0xFFFFFFFFu};
};
