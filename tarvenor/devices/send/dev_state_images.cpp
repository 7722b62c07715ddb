// The device-state pictures copied into a list's image list.
#include "tarvenor/devices/send/dev_state_images.h"

#include "controls/lists/list_ctrl.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "platform/code_page.h"

#include <wx/imaglist.h>

namespace send_images {

void FillDevStateImages(CImageList& images)
{
    constexpr int kInitialCount = 32;
    wxImageList loaded(kDevStateImageWidth, kDevStateImageHeight, true, kInitialCount);
    // The active theme's common folder, as the device pickers use it.
    deskbase::DevImgMgr().InitDevStateImgList(loaded, platform::Utf8ToWide(ActiveTheme().GetCommonPath()));
    for (int i = 0; i < loaded.GetImageCount(); ++i)
        images.Add(loaded.GetBitmap(i));
}

} // namespace send_images
