// The device-state pictures of the device lists.
#include "tarvenor/devices/files/dev_state_images.h"

#include "controls/lists/list_ctrl.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/pickers/picker_tree.h"

#include <wx/imaglist.h>

namespace file_windows {

namespace {
constexpr int kDevStateImageWidth = 18;
constexpr int kDevStateImageHeight = 16;
// Passed as the initial count of the image list, which reserves room and does not limit how many
// pictures fit.
constexpr int kDevStateImageGrowth = 32;
constexpr int kEdition12ButtonShift = 5;
constexpr int kEditionRowBit = 12;
} // namespace

// The pictures are loaded into a temporary list and copied one by one. They go after whatever the
// target already holds, so with 3 pictures there, state picture 0 lands at index 3.
void InitDevStateImages(CImageList& images)
{
    wxImageList states(kDevStateImageWidth, kDevStateImageHeight, true, kDevStateImageGrowth);
    // The active theme's common folder, as the device trees take it.
    picker_tree::InitTreeImages(states);
    for (int i = 0; i < states.GetImageCount(); ++i)
        images.Add(states.GetBitmap(i));
}

// Handle 0 means no vehicle and is answered here, without asking the model.
int VehicleStateIcon(long vehicle)
{
    return vehicle != 0 ? COMMONDEVIMG_GetDevIcon(vehicle) : -1;
}

int DeviceStateIcon(int deviceId)
{
    // A lookup that yields 0 ends as -1 through the check in VehicleStateIcon.
    return VehicleStateIcon(COMMONMGRVEHI_FindVechicleFromDevID(deviceId));
}

// Depends on its argument alone, so the shift can be worked out without the versions manager.
int EditionButtonShift(bool edition12)
{
    return edition12 ? kEdition12ButtonShift : 0;
}

int CurrentEditionButtonShift()
{
    return EditionButtonShift(CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(kEditionRowBit) != 0);
}

} // namespace file_windows
