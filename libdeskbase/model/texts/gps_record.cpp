/*
 * Judges one position record: whether its fix counts, whether the vehicle is parked with ACC on or
 * off, and which state code follows. The two stop tests go through IsValidCurrentGPS, which also
 * turns a null record away; the state code skips it, so a device without a fix can be idling.
 */
#include "libdeskbase/model/texts/gps_record.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_registry.h"

namespace {

constexpr uint32_t kStatus1Parked = 1u << 13;
constexpr int kIdleSeconds = 180;

bool AccOn(const _tagGPSVehicleGps& gps) { return (gps.uiStatus1 & kGpsStatus1Acc) != 0; }
bool Parked(const _tagGPSVehicleGps& gps) { return (gps.uiStatus1 & kStatus1Parked) != 0; }

} // namespace

int IsValidGPS(const _tagGPSVehicleGps& gps)
{
    return ((gps.uiStatus1 & kGpsStatus1Valid) != 0 && gps.nLongitude != 0 && gps.nLatitude != 0) ? 1 : 0;
}

int IsValidLastGPS(const _tagGPSVehicleGps& gps) { return (gps.uiStatus2 & kGpsStatus2LastFix) != 0 ? 1 : 0; }

bool IsValidCurrentGPS(const _tagGPSVehicleGps* gps)
{
    return gps != nullptr && IsValidGPS(*gps) != 0 && IsValidLastGPS(*gps) == 0;
}

int COMMON_IsStopAndAccOn(const _tagGPSVehicleGps* gps)
{
    // IsValidCurrentGPS comes first because it is the null check for the reads after it. Exactly
    // 180 seconds do not count yet.
    return (IsValidCurrentGPS(gps) && Parked(*gps) && AccOn(*gps) && gps->nStateDuration > kIdleSeconds) ? 1 : 0;
}

int COMMON_IsStopAndAccOff(const _tagGPSVehicleGps* gps)
{
    return (IsValidCurrentGPS(gps) && Parked(*gps) && !AccOn(*gps)) ? 1 : 0;
}

int COMMON_SGetDevStatusNoOnline(const _tagGPSVehicleGps* gps, int alarm)
{
    if (alarm != 0)
        return DEV_STATE_ALARM;
    // Idling needs no valid fix: ACC and the parked bit are enough.
    if (gps != nullptr && AccOn(*gps) && Parked(*gps) && gps->nStateDuration > kIdleSeconds)
        return DEV_STATE_IDLING;
    return DEV_STATE_NORMAL;
}

int COMMON_SGetDevStatus(const _tagGPSVehicleGps* gps, int alarm, long dev)
{
    // The handle is turned into a pointer below, so it must be known as a live device first.
    if (dev == 0 || !deskbase::IsLive(dev, deskbase::ObjKind::Device))
        return 0;
    // Offline wins over an alarm.
    if (reinterpret_cast<CDevBase*>(dev)->GetOnline() == 0)
        return DEV_STATE_OFFLINE;
    return COMMON_SGetDevStatusNoOnline(gps, alarm);
}
