// Exported device-image functions, each forwarding to the one CDevImgMgr.
#include "libdeskbase/model/common_dev_img.h"

#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/model/live_handles.h"

using deskbase::DevImgMgr;
using deskbase::LiveDevice;
using deskbase::LiveVehicle;

int COMMONDEVIMG_GetDevCurState(long vehicle)
{
    auto* v = LiveVehicle(vehicle);
    return v ? DevImgMgr().GetDevCurState(v) : 0;
}

int COMMONDEVIMG_GetDevIcon(long vehicle)
{
    auto* v = LiveVehicle(vehicle);
    return v ? DevImgMgr().GetDevIcon(v) : 0;
}

int COMMONDEVIMG_GetDevIconEx(long device)
{
    auto* d = LiveDevice(device);
    return d ? DevImgMgr().GetDevIconEx(d) : 0;
}

int COMMONDEVIMG_GetDevMapImg(long vehicle)
{
    auto* v = LiveVehicle(vehicle);
    return v ? DevImgMgr().GetDevMapImg(v) : 0;
}

int COMMONDEVIMG_GetDevMapImgEx(long device)
{
    auto* d = LiveDevice(device);
    return d ? DevImgMgr().GetDevMapImgEx(d) : 0;
}

int COMMONDEVIMG_GetChnIcon(int recording, int recordingOk, int videoOpen)
{
    return DevImgMgr().GetChnIcon(recording, recordingOk, videoOpen);
}

int COMMONDEVIMG_GetChuanUserImg(int online) { return DevImgMgr().GetChuanUserImg(online); }

int COMMONDEVIMG_AddBmp(std::wstring& file, unsigned long transparent, wxImageList& list)
{
    return DevImgMgr().AddBmp(file, transparent, list);
}

void COMMONDEVIMG_InitDevStateImgList(wxImageList& list) { DevImgMgr().InitDevStateImgList(list); }

void COMMONDEVIMG_InitChuanTreeImgList(wxImageList& list) { DevImgMgr().InitChuanTreeImgList(list); }
