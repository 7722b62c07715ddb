#pragma once
// Which picture stands for a vehicle, a terminal or a video channel in the
// device tree and on the map: one state index per vehicle or device, computed
// from its live record, and the tree image lists laid out around it. The
// object keeps no state; the one it touches is the vehicle's stored index.
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"

#include <string>

class CDevBase;
class CVehicleBase;
class wxImageList;

// State index, the same for vehicles and devices.
enum EDevImgState {
    DEV_IMG_ALARM = 0,
    DEV_IMG_OFFLINE = 1,
    DEV_IMG_ONLINE = 2,
    DEV_IMG_NO_POSITION = 3,
    DEV_IMG_PARK_ACC_OFF = 4,
    DEV_IMG_PARK_ACC_ON = 5,
    DEV_IMG_IO_ALARM = 6,
};

class DESKBASE_API CDevImgMgr {
public:
    // Pictures per icon type in the device-state list, and where they start.
    static constexpr int kPicturesPerIconType = 10;
    static constexpr int kFirstIconImage = 15;
    static constexpr int kIconTypes = 13;

    int GetDevCurState(CVehicleBase* vehicle);   // also stored in the vehicle
    int GetDevCurStateEx(CDevBase* device);      // nothing stored
    int GetDevIcon(CVehicleBase* vehicle);
    int GetDevIconEx(CDevBase* device);          // 0 when no vehicle holds it
    int GetDevMapImg(CVehicleBase* vehicle);
    int GetDevMapImgEx(CDevBase* device);
    int GetChnIcon(int recording, int recordingOk, int videoOpen);
    int GetChuanUserImg(int online);

    // 1 when the bitmap file was loaded and added with transparent
    // (0x00BBGGRR) as its mask colour; 0, nothing added, when loading failed.
    int AddBmp(const std::wstring& file, unsigned long transparent, wxImageList& list);
    // Append the pictures of the common theme folder; a file that cannot be
    // loaded is skipped. The folder forms are for tests and tools.
    void InitDevStateImgList(wxImageList& list);
    void InitChuanTreeImgList(wxImageList& list);
    void InitDevStateImgList(wxImageList& list, const std::wstring& folder);
    void InitChuanTreeImgList(wxImageList& list, const std::wstring& folder);

    // The map component's picture index of a state; -1 for any other value.
    static int MapImageOfState(int state);
    // The rules on one record, the device's alarm test given as a flag.
    static int StateOfRecord(const _tagGPSVehicleGps& gps, bool alarm);
};

namespace deskbase {
DESKBASE_API CDevImgMgr& DevImgMgr();
} // namespace deskbase
