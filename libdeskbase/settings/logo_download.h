#pragma once
// Fetches the platform's logo picture into the operator's logo folder: only
// from the logged-in server's own address, no larger than the limit, and
// stored (as svrlogo.png, replaced whole through a private temporary file)
// only when it is a whole picture of sensible size. Runs on the caller's thread and blocks for
// the transfer, so the program calls it from a worker.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/http_get.h"

class CMgrAppInfo;
class CMgrLogo;

namespace deskbase {

enum LogoDownloadResult : int {
    kLogoStored = 0,
    kLogoNoFolder = 1,      // CMgrLogo::Init has not run (no operator yet)
    kLogoBadAddress = 2,    // the web address is no http(s) address
    kLogoWrongHost = 3,     // the web address names another host than the logged-in server
    kLogoFetchFailed = 4,   // no connection, time-out or an answer other than 200
    kLogoTooLarge = 5,
    kLogoNotAnImage = 6,    // the bytes do not decode as a picture of sensible size
    kLogoWriteFailed = 7,
};

// Largest side, in pixels, of a logo that is kept.
constexpr int kLogoMaxSide = 4096;

// The logo's address (logo.GetSvrLogoURL) must name the host appInfo's
// connection address names (GetDirSvrIP(1)). Null objects: the library's.
DESKBASE_API int DownloadServerLogo(CMgrLogo* logo = nullptr, const CMgrAppInfo* appInfo = nullptr,
                                    const HttpGetLimits& limits = {});

// Whether the bytes are a whole PNG, JPEG, GIF or BMP picture whose headers
// claim sides of 1 to kLogoMaxSide pixels (checked before anything is
// decoded) and that decodes.
DESKBASE_API bool IsLogoPicture(const void* bytes, size_t size);

} // namespace deskbase
