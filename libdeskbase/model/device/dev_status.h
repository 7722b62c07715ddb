#pragma once
// Status holder of a device or vehicle: the latest pushed position and
// status record, whether a newer one replaced it, and the fee (service
// period) state that a vehicle computes from its record.
//
// Pushes arrive on library threads while windows read: the record is
// replaced and copied out under the holder's own (one-byte) lock, so a copy
// never tears. GetVehiRunning still hands out the record's address for
// callers of the interface; CopyVehiRunning is the safe read. The record
// lives inside the holder, so its address stays the same for the holder's
// whole life.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/device/tiny_lock.h"

#include <cstdint>

// Fee states.
enum EDevCostState { DEV_COST_NORMAL = 1, DEV_COST_SOON = 16, DEV_COST_ARREARS = 256 };

class DESKBASE_API CDevStatus {
public:
    CDevStatus();
    virtual ~CDevStatus();
    CDevStatus(const CDevStatus&) = delete;
    CDevStatus& operator=(const CDevStatus&) = delete;

    // Takes the record when it is the first, when onlyNewer is 0, or when its
    // GPS time is later than the held one; 1 when taken, else 0. Null: 0.
    virtual int UpdateVehiRunning(const _GPSVehicleState* rec, int onlyNewer);
    virtual const _GPSVehicleState* GetVehiRunning();
    // 1 when the 68 bytes of the position block after its time are all zero.
    virtual int IsNullPosition();
    // A record with a position and a non-zero year and month.
    virtual int HasStatus();
    virtual int IsStatusUpdated();
    // Clears the updated flag whatever the argument.
    virtual void SetUpdateVehiRunning(int);

    // The held record, copied under the lock.
    void CopyVehiRunning(_GPSVehicleState& out) const;

    // Fee state from the vehicle record (nothing on a generation-7 server).
    void UpdateCostState(const _tagGPSDevInfo* vehicleRecord);
    void GetConstsStatus(int& state, int& days) const;
    int IsArrears() const;
    int GetCostState() const;

private:
    _GPSVehicleState m_record{}; // zeroed when built
    int m_nCostState = DEV_COST_NORMAL;
    int m_nCostDays = 0;
    uint8_t m_bUpdated = 1;
    uint8_t m_bFirst = 1;
    mutable deskbase::TinyLock m_lock;
};
static_assert(sizeof(_GPSVehicleState) == 104);
