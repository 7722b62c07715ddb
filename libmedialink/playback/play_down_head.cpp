// Building the download head.
#include "libmedialink/playback/play_down_head.h"

#include "libmedialink/shift_time.h"

namespace {

// Builds the download head from a record's date, its begin and end in seconds of the day, and the
// offsets in milliseconds. Times are first worked out as seconds, then turned into calendar times
// and packed into six bytes, the year counted from 2000. The file information is copied in
// separately, once a head exists.
void PlayDownHeadTime(uint8_t* out, const SYSTEMTIME& t)
{
    out[0] = static_cast<uint8_t>(t.wYear - 2000);
    out[1] = static_cast<uint8_t>(t.wMonth);
    out[2] = static_cast<uint8_t>(t.wDay);
    out[3] = static_cast<uint8_t>(t.wHour);
    out[4] = static_cast<uint8_t>(t.wMinute);
    out[5] = static_cast<uint8_t>(t.wSecond);
}

} // namespace

_tagPlayDownHead PlayDownHeadMake(const _tagGPSFile& file, int32_t startOffsetMs, int32_t endOffsetMs)
{
    _tagPlayDownHead head{};
    head.uiMagic = kPlayDownMagic;
    head.uiVersion = 8;
    head.ucOne49 = head.ucOne50 = head.ucOne51 = head.ucOne53 = head.ucOne56 = 1;
    head.usOne54 = 1;
    head.uiOne60 = head.uiOne64 = 1;

    SYSTEMTIME midnight{};
    midnight.wYear = static_cast<uint16_t>(file.iYear);
    midnight.wMonth = static_cast<uint16_t>(file.iMonth);
    midnight.wDay = static_cast<uint16_t>(file.iDay);
    // Whole seconds only: a begin of 3600 with an offset of 90500 gives 3690, which is 01:01:30.
    const int64_t startSec = static_cast<int64_t>(file.iBegin) + startOffsetMs / 1000;
    const int64_t endSec =
        endOffsetMs != 0 ? static_cast<int64_t>(file.iBegin) + endOffsetMs / 1000 : static_cast<int64_t>(file.iEnd);
    SYSTEMTIME start{};
    SYSTEMTIME end{};
    ShiftSystemTime(start, midnight, startSec);
    // Shifted from start, not midnight, so only the difference is passed.
    ShiftSystemTime(end, start, endSec - startSec);
    PlayDownHeadTime(head.ucStart, start);
    PlayDownHeadTime(head.ucEnd, end);
    return head;
}

void PlayDownHeadSetInfo(_tagPlayDownHead& head, const _tagPlayFileInfo& info)
{
    head.uiInfo36 = info.uiAttr36;
    head.uiInfo40 = info.uiAttr40;
    head.uiInfo44 = info.uiAttr44;
    head.uiInfo48 = info.uiAttr48;
    head.uiInfo52 = info.uiAttr52;
    head.ucInfo60 = info.ucAttr60;
}
