// Exported device-image functions, each forwarding to the one CDevImgMgr.
#include "libdeskbase/model/common_dev_img.h"

#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"

using deskbase::DevImgMgr;
using deskbase::LiveDevice;
using deskbase::LiveVehicle;

using deskbase::SharedWithVehicleManager;

// The handle checks and the work run under the vehicle manager's lock held
// shared: a reload cannot delete the object between the two.

int COMMONDEVIMG_GetDevCurState(long vehicle)
{
    // The lambda's value is returned through the lock helper, so the picture manager finishes with
    // the vehicle before the result leaves. A refused handle gives 0, which callers cannot tell
    // from a state index of 0.
    return SharedWithVehicleManager([&] {
        auto* v = LiveVehicle(vehicle);
        return v ? DevImgMgr().GetDevCurState(v) : 0;
    });
}

int COMMONDEVIMG_GetDevIcon(long vehicle)
{
    return SharedWithVehicleManager([&] {
        auto* v = LiveVehicle(vehicle);
        return v ? DevImgMgr().GetDevIcon(v) : 0;
    });
}

// Takes a device handle, not a vehicle handle: a vehicle's address fails the LiveDevice check and
// gives 0. The vehicle manager's lock is still the right one, since deleting a vehicle also
// deletes its listed devices.
int COMMONDEVIMG_GetDevIconEx(long device)
{
    return SharedWithVehicleManager([&] {
        auto* d = LiveDevice(device);
        return d ? DevImgMgr().GetDevIconEx(d) : 0;
    });
}

int COMMONDEVIMG_GetDevMapImg(long vehicle)
{
    return SharedWithVehicleManager([&] {
        auto* v = LiveVehicle(vehicle);
        return v ? DevImgMgr().GetDevMapImg(v) : 0;
    });
}

int COMMONDEVIMG_GetDevMapImgEx(long device)
{
    return SharedWithVehicleManager([&] {
        auto* d = LiveDevice(device);
        return d ? DevImgMgr().GetDevMapImgEx(d) : 0;
    });
}

// Works from plain flags and no object handle, so neither a liveness check nor the lock is needed.
int COMMONDEVIMG_GetChnIcon(int recording, int recordingOk, int videoOpen)
{
    return DevImgMgr().GetChnIcon(recording, recordingOk, videoOpen);
}

int COMMONDEVIMG_GetChuanUserImg(int online) { return DevImgMgr().GetChuanUserImg(online); }

// The file name is a non-const reference, so callers need a named string and cannot pass a
// literal.
int COMMONDEVIMG_AddBmp(std::wstring& file, unsigned long transparent, wxImageList& list)
{
    return DevImgMgr().AddBmp(file, transparent, list);
}

void COMMONDEVIMG_InitDevStateImgList(wxImageList& list) { DevImgMgr().InitDevStateImgList(list); }

void COMMONDEVIMG_InitChuanTreeImgList(wxImageList& list) { DevImgMgr().InitChuanTreeImgList(list); }
