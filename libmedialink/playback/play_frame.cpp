// Reading playback frames and position texts.
#include "libmedialink/playback/play_frame.h"

#include <cmath>
#include <cstring>

namespace {

// Copies fixed layouts out of received bytes, each reader checking the length before it touches a
// field. A false return leaves the caller's output as it was. Numbers are taken in the host's byte
// order.
constexpr int kPlayGpsLead = 4;
constexpr int kPlayGpsTextMin = 24;
constexpr double kPlayGpsFractionUnits = 36000000000.0; // u32 fraction of a degree
constexpr double kPlayGpsStep = 1e7;                    // rounded down to 1e-7 degree
constexpr uint16_t kPlayGpsDirectionScaled = 360;

uint32_t PlayGpsU32(const uint8_t* p)
{
    uint32_t v = 0;
    // Copied, not cast, because the field may lie at an unaligned address.
    std::memcpy(&v, p, sizeof(v));
    return v;
}

uint16_t PlayGpsU16(const uint8_t* p)
{
    uint16_t v = 0;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

double PlayGpsDegrees(uint8_t degrees, uint8_t minutes, uint32_t fraction, bool positive)
{
    // 31 degrees, 30 minutes and a fraction of 2250000000 give 31 + 0.5 + 0.0625 = 31.5625.
    double value = degrees + minutes / 60.0 + fraction / kPlayGpsFractionUnits;
    value = std::floor(value * kPlayGpsStep) / kPlayGpsStep;
    // The sign comes after the rounding, so west and south round toward zero just as east and
    // north do.
    return positive ? value : -value;
}

} // namespace

bool PlayDataFrameRead(const uint8_t* payload, uint32_t length, PlayDataFrame& frame)
{
    if (payload == nullptr || length < sizeof(_tagPlayDataHead))
        return false;
    std::memcpy(&frame.head, payload, sizeof(frame.head));
    // Points into the payload, which must outlive the frame; a bare head gives a dataLength of 0.
    frame.data = payload + sizeof(_tagPlayDataHead);
    frame.dataLength = length - static_cast<uint32_t>(sizeof(_tagPlayDataHead));
    return true;
}

bool PlayFileInfoRead(const uint8_t* data, uint32_t length, _tagPlayFileInfo& info)
{
    if (data == nullptr || length < sizeof(_tagPlayFileInfo))
        return false;
    std::memcpy(&info, data, sizeof(info));
    if (info.u64FirstStamp == 0)
        info.u64FirstStamp = 1;
    return true;
}

bool PlayGpsFromUserData(const uint8_t* data, int length, _tagPlayGpsInfo& out)
{
    // The length is checked before the lead is taken off it.
    if (data == nullptr || length < kPlayGpsLead || length - kPlayGpsLead < kPlayGpsTextMin)
        return false;
    if ((data[0] & 1) == 0 || data[4] != 'A')
        return false;
    out = _tagPlayGpsInfo{};
    out.iValid = 1;
    out.iValue4 = static_cast<int8_t>(data[5]);
    out.usValue10 = PlayGpsU16(data + 6);
    uint16_t direction = PlayGpsU16(data + 20);
    // Values from 360 up are taken as hundredths: 27050 becomes 270, while 359 stays.
    if (direction >= kPlayGpsDirectionScaled)
        direction = static_cast<uint16_t>(direction / 100);
    out.usDirection = direction;
    // Any letter other than 'E' here, or 'N' below, makes the value negative.
    out.dLongitude = PlayGpsDegrees(data[10], data[11], PlayGpsU32(data + 16), data[23] == 'E');
    out.dLatitude = PlayGpsDegrees(data[8], data[9], PlayGpsU32(data + 12), data[22] == 'N');
    return true;
}
