// The server logo's fetch, check and storage.
#include "libdeskbase/settings/logo_download.h"

#include "controls/skin/img_base.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/logo_picture.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"

#include <string>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace deskbase {

bool IsLogoPicture(const void* bytes, size_t size)
{
    // The structure first: no decoder sees a file of another format, a cut
    // file or one whose headers claim sides beyond the limit.
    if (!bytes || CheckPictureLayout(bytes, size, kLogoMaxSide) != PictureCheck::kFits)
        return false;
    GdiplusStartupImages();
    wxLogNull quiet; // a picture that does not decode is an answer here, not an error to show
    wxMemoryInputStream stream(bytes, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY) || !image.IsOk())
        return false;
    return image.GetWidth() >= 1 && image.GetWidth() <= kLogoMaxSide && image.GetHeight() >= 1 &&
           image.GetHeight() <= kLogoMaxSide;
}

int DownloadServerLogo(CMgrLogo* logo, const CMgrAppInfo* appInfo, const HttpGetLimits& limits)
{
    if (!logo)
        logo = CStaticObject<CMgrLogo>::GetInstance();
    if (!appInfo)
        appInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    if (logo->GetLogoFloderPath().empty())
        return kLogoNoFolder;
    const std::string url = platform::WideToUtf8(logo->GetSvrLogoURL());
    const std::string server = platform::WideToUtf8(appInfo->GetDirSvrIP(1));
    std::string body;
    switch (HttpGetBounded(url, server, limits, body)) {
    case kHttpGetOk: break;
    case kHttpGetBadUrl: return kLogoBadAddress;
    case kHttpGetWrongHost: return kLogoWrongHost;
    case kHttpGetTooLarge: return kLogoTooLarge;
    default: return kLogoFetchFailed;
    }
    if (!IsLogoPicture(body.data(), body.size()))
        return kLogoNotAnImage;
    // Replaced only once the whole picture is on disk.
    return platform::ini::WriteFileAtomically(platform::WideToUtf8(logo->GetSvrLogoFile()), body) ? kLogoStored
                                                                                                : kLogoWriteFailed;
}

} // namespace deskbase
