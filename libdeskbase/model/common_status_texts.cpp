// Exported status and alarm texts and the I/O alarm-status store.
#include "libdeskbase/model/common_status_texts.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/io_alarm_store.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/texts/status_alarm.h"
#include "libdeskbase/model/texts/status_compose.h"
#include "libdeskbase/model/texts/status_fragments.h"
#include "libdeskbase/model/texts/status_parts.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"

void COMMON_AddSeparator(std::wstring& text, const std::wstring& separator) { deskbase::AddSeparator(text, separator); }

void COMMON_AddStringStatus(std::wstring& text, const std::wstring& part, const std::wstring& separator)
{
    deskbase::AddStringStatus(text, part, separator);
}

void COMMON_GetMapFenceStatus(unsigned int status2, std::wstring& text) { deskbase::FenceFragment(status2, text); }

// The handle checks and the work on the objects run under the vehicle
// manager's lock held shared: a reload cannot delete the device or vehicle
// between the two.

void COMMON_FormatStatus2String(const _tagGPSVehicleGps& gps, long dev, std::wstring& status, std::wstring& alarm,
                                std::wstring& extra, int withTemperatures)
{
    // With a handle that is no live device the three texts stay as they were. Any non-zero
    // withTemperatures counts as true, and the last argument is fixed to false, so callers of this
    // export cannot choose it.
    deskbase::WithVehicleManagerShared([&] {
        if (CDevBase* d = deskbase::LiveDevice(dev))
            deskbase::ComposeStatusTexts(gps, d, deskbase::StatusTexts{status, alarm, extra}, withTemperatures != 0,
                                         false);
    });
}

int COMMON_IsAlarmStatus(const _tagGPSVehicleGps& gps, long dev)
{
    bool alarm = false;
    deskbase::WithVehicleManagerShared([&] {
        CDevBase* d = deskbase::LiveDevice(dev);
        // The && stops at a null device, so IsAlarmStatus is called with a live one only.
        alarm = d && deskbase::IsAlarmStatus(gps, d);
    });
    return alarm ? 1 : 0;
}

// Works on the record alone, so it needs neither a handle nor the manager's lock.
void COMMON_FormatSpeedStatus2Str(const _tagGPSVehicleGps& gps, std::wstring& status, std::wstring& alarm)
{
    deskbase::SpeedFragment(gps, status, alarm);
}

// Needs a vehicle handle, while COMMON_FormatStatus2String takes a device handle. Both are plain
// longs, so the compiler does not catch a mix-up; the wrong kind simply adds no text.
void COMMON_FormatTemperatureInfo(const _tagGPSVehicleGps& gps, long veh, std::wstring& text)
{
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = deskbase::LiveVehicle(veh))
            deskbase::TemperatureFragment(gps, v, text);
    });
}

// Goes from the device handle to the device id, from there to the vehicle, and then builds the
// same text as COMMON_FormatCostsStatusEx.
void COMMON_FormatCostsStatus(long dev, std::wstring& text)
{
    deskbase::WithVehicleManagerShared([&] {
        CDevBase* d = deskbase::LiveDevice(dev);
        if (!d)
            return;
        const int id = d->GetDevID();
        // The lookup stays inside the shared section, so an update cannot delete the vehicle it
        // finds before CostFragment has used it.
        deskbase::CostFragment(reinterpret_cast<CVehicleBase*>(COMMONMGRVEHI_FindVechicleFromDevID(id)), text);
    });
}

void COMMON_FormatCostsStatusEx(long veh, std::wstring& text)
{
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = deskbase::LiveVehicle(veh))
            deskbase::CostFragment(v, text);
    });
}

int COMMON_IsVideoLost(long veh, const _tagGPSVehicleGps* gps)
{
    if (!gps)
        return 0;
    // Used as a detector: the fragment writes text when it finds a loss, and the wording itself is
    // thrown away.
    std::wstring scratch;
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = deskbase::LiveVehicle(veh))
            deskbase::VideoLossFragment(gps->uiStatus3, v, scratch);
    });
    // 0 covers a dead vehicle handle and a null record too, so it does not prove that the video is
    // present.
    return scratch.empty() ? 0 : 1;
}

void COMMONJUXAIO_UpdateAlarmStatus(unsigned int id, unsigned int type, _tagGPSTime time)
{
    // The store is separate from the vehicle manager, so no manager lock is taken and id is not
    // checked against the vehicles.
    deskbase::JuxaIOStatusStore().UpdateAlarmStatus(id, type, time);
}

SYSTEMTIME COMMONJUXAIO_GetUpdateTime() { return deskbase::JuxaIOStatusStore().GetUpdateTime(); }

void COMMONJUXAIO_SetUpdateTime(const SYSTEMTIME& time) { deskbase::JuxaIOStatusStore().SetUpdateTime(time); }
