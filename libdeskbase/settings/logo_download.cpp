// The server logo's fetch, check and storage.
#include "libdeskbase/settings/logo_download.h"

#include "controls/skin/img_base.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>


#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace deskbase {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t LogoBigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool LogoSideFits(uint64_t side) { return side >= 1 && side <= static_cast<uint64_t>(kLogoMaxSide); }

// A PNG's sides from its header chunk, read before anything is decoded so
// that a small file cannot make a huge picture.
bool PngHeaderFits(const unsigned char* bytes, size_t size)
{
    // Signature, chunk length, "IHDR", width, height.
    if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    return LogoSideFits(LogoBigEndian32(bytes + 16)) && LogoSideFits(LogoBigEndian32(bytes + 20));
}

} // namespace

bool IsLogoPicture(const void* bytes, size_t size)
{
    if (!bytes || size == 0)
        return false;
    const auto* data = static_cast<const unsigned char*>(bytes);
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0 &&
        !PngHeaderFits(data, size))
        return false;
    GdiplusStartupImages();
    wxLogNull quiet; // a picture that does not decode is an answer here, not an error to show
    wxMemoryInputStream stream(bytes, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY) || !image.IsOk())
        return false;
    return LogoSideFits(static_cast<uint64_t>(image.GetWidth())) && LogoSideFits(static_cast<uint64_t>(image.GetHeight()));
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
