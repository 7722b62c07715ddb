/*
 * Keeps the rotation, flip and stretch choice of each vehicle's channel in an ini file and
 * translates between its text and one set of mode bits. GetMirrorMode joins the results of three
 * reads, one for each section; the flip and rotation reads first move a matching entry of the
 * older section into the new form. All reads and writes get the file's path from GetFilePath,
 * which works it out when first possible and keeps it under a lock. While there is no path, reads
 * give 0 and writes do nothing.
 */
#include "tarvenor/video/orientation/mirror_config.h"

#include "components/libvideodraw/videodraw.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "tarvenor/video/orientation/mirror_mode.h"

#include <cstdio>

namespace {

constexpr const char* kMirrorFileName = "Mirroring.ini";
constexpr const char* kMirrorRotateSection = "ROTATE";
constexpr const char* kMirrorFlipSection = "FLIP";
constexpr const char* kMirrorRatioSection = "RATIO";
constexpr const char* kMirrorOldSection = "CONFIG";
// Values of the older "CONFIG" form.
constexpr int kMirrorOldFlip = 1;
constexpr int kMirrorOldRotate180 = 2;
// "FLIP" is read into a buffer of this many characters and its terminator.
constexpr int kMirrorFlipTextMax = 7;

std::string MirrorChannelKey(int vehicleId, int channel)
{
    // Vehicle 12, channel 3 becomes "12_3". Two 32-bit numbers with signs, the underscore and the
    // terminator need at most 24 characters.
    char key[32];
    std::snprintf(key, sizeof key, "%d_%d", vehicleId, channel);
    return key;
}

int MirrorSetting(int id)
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id);
}

} // namespace

CMirrorConfig::CMirrorConfig() : m_rotationSupport(&VIDEODRAW_IsSupport) {}

// The fixed mark matters when filePath is empty: GetFilePath then keeps returning the empty path
// and does not fall back to the operator's folder.
CMirrorConfig::CMirrorConfig(std::string filePath)
    : m_path(std::move(filePath)), m_fixedPath(true), m_rotationSupport(&VIDEODRAW_IsSupport)
{
}

std::string CMirrorConfig::GetFilePath()
{
    // The path is returned as a copy, so callers go on using it after the lock is released.
    std::lock_guard<std::mutex> guard(m_pathLock);
    if (m_path.empty() && !m_fixedPath) {
        // Only once the operator's folder is known: a bare name would land in
        // the working folder.
        const std::wstring folder = CStaticObject<CMgrConfig>::GetInstance()->GetPreviewPath();
        if (!folder.empty())
            m_path = platform::WideToUtf8(folder) + kMirrorFileName;
    }
    return m_path;
}

void CMirrorConfig::SetRotationSupport(std::function<int()> support)
{
    m_rotationSupport = std::move(support);
}

int CMirrorConfig::GetMirrorMode(int vehicleId, int channel)
{
    // When mirroring is switched off, this returns before any read, so older entries are not moved
    // either.
    if (MirrorSetting(INI_ID_MIRROR_ENABLE) == 0)
        return 0;
    // One after the other: each read may move an older choice over.
    int mode = ReadFlip(vehicleId, channel);
    mode |= ReadRotate(vehicleId, channel);
    mode |= ReadRatio(vehicleId, channel);
    return mode;
}

void CMirrorConfig::MigrateOldChoice(int vehicleId, int channel, int oldValue)
{
    const std::string path = GetFilePath();
    const std::string key = MirrorChannelKey(vehicleId, channel);
    // The older section holds one number for a channel, so at most one of the two readers finds
    // its value: 1 belongs to ReadFlip, 2 to ReadRotate. A missing entry reads as 0 and matches
    // neither.
    if (path.empty() || platform::ProfileGetInt(kMirrorOldSection, key, 0, path) != oldValue)
        return;
    if (oldValue == kMirrorOldRotate180)
        WriteRotate(vehicleId, channel, kMirrorRotate180);
    else
        WriteFlip(vehicleId, channel, kMirrorFlipLeftRight);
    // Comes after the new entry is written, so a stop between the two steps leaves the old choice
    // to be moved next time.
    platform::ProfileWriteString(kMirrorOldSection, key.c_str(), nullptr, path);
}

int CMirrorConfig::ReadRotate(int vehicleId, int channel)
{
    // Has to run before the read below, so that a choice moved just now is already part of this
    // result.
    MigrateOldChoice(vehicleId, channel, kMirrorOldRotate180);
    const std::string path = GetFilePath();
    if (path.empty())
        return 0;
    return RotateBitsOf(platform::ProfileGetInt(kMirrorRotateSection, MirrorChannelKey(vehicleId, channel), 0, path));
}

int CMirrorConfig::ReadFlip(int vehicleId, int channel)
{
    MigrateOldChoice(vehicleId, channel, kMirrorOldFlip);
    const std::string path = GetFilePath();
    if (path.empty())
        return 0;
    char text[kMirrorFlipTextMax + 1] = {};
    platform::ProfileGetString(kMirrorFlipSection, MirrorChannelKey(vehicleId, channel).c_str(), "", text, sizeof text, path);
    // Only the first letter decides, and only as a capital; an empty or other text means no flip.
    if (text[0] == 'H')
        return kMirrorFlipLeftRight;
    if (text[0] == 'V')
        return kMirrorFlipUpsideDown;
    return 0;
}

int CMirrorConfig::ReadRatio(int vehicleId, int channel)
{
    const std::string path = GetFilePath();
    if (path.empty())
        return 0;
    return platform::ProfileGetInt(kMirrorRatioSection, MirrorChannelKey(vehicleId, channel), 0, path) != 0 ? kMirrorStretch : 0;
}

void CMirrorConfig::WriteRotate(int vehicleId, int channel, int bits)
{
    const std::string path = GetFilePath();
    if (path.empty())
        return;
    // Degrees are stored, not bits: kMirrorRotate90 is written as "90", and no rotation passes no
    // value at all.
    const int degrees = DegreesOf(bits);
    const std::string value = std::to_string(degrees);
    platform::ProfileWriteString(kMirrorRotateSection, MirrorChannelKey(vehicleId, channel).c_str(),
                                 degrees != 0 ? value.c_str() : nullptr, path);
}

void CMirrorConfig::WriteFlip(int vehicleId, int channel, int bits)
{
    const std::string path = GetFilePath();
    if (path.empty())
        return;
    // The entry holds one letter, so when both flip bits are set, left-right wins.
    const char* value = nullptr;
    if (bits & kMirrorFlipLeftRight)
        value = "H";
    else if (bits & kMirrorFlipUpsideDown)
        value = "V";
    platform::ProfileWriteString(kMirrorFlipSection, MirrorChannelKey(vehicleId, channel).c_str(), value, path);
}

void CMirrorConfig::WriteRatio(int vehicleId, int channel, int bits)
{
    const std::string path = GetFilePath();
    if (path.empty())
        return;
    platform::ProfileWriteString(kMirrorRatioSection, MirrorChannelKey(vehicleId, channel).c_str(),
                                 (bits & kMirrorStretch) ? "1" : nullptr, path);
}

int CMirrorConfig::RotateBitsOf(int degrees)
{
    // The support function can be replaced and may be empty, so it is tested before the call.
    // Quarter turns also need the forced DirectDraw setting to be 0. Both are asked again on each
    // read, so a change takes effect without rewriting the file.
    const bool quarterTurns =
        m_rotationSupport && m_rotationSupport() != 0 && MirrorSetting(INI_ID_IS_FORCE_DDRAW) == 0;
    // Without quarter turns a stored 90 or 270 reads as no rotation, while the entry itself stays
    // in the file.
    if (!quarterTurns)
        return degrees == 180 ? kMirrorRotate180 : 0;
    switch (degrees) {
    case 90: return kMirrorRotate90;
    case 180: return kMirrorRotate180;
    case 270: return kMirrorRotate270;
    default: return 0;
    }
}

// With several rotation bits set, the smallest angle wins. Support is not checked here, so a
// quarter turn is stored even where RotateBitsOf would not give it back.
int CMirrorConfig::DegreesOf(int bits)
{
    if (bits & kMirrorRotate90)
        return 90;
    if (bits & kMirrorRotate180)
        return 180;
    if (bits & kMirrorRotate270)
        return 270;
    return 0;
}
