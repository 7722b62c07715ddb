#pragma once
// The local names of downloaded files, the request offsets of a segment
// and the progress of a whole-file download. Every part of a name that comes
// from a server, a device or the model is made safe: no separators, no
// "." or "..", no control characters.
#include "tarvenor/video/records/queue/download_entry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace rec_queue {

// The record's file name as wide text (bounded by its field).
std::wstring RecordName(const _tagGPSFile& file);
// The file's own name: the part after the last '\' or '/'.
std::wstring OwnName(const _tagGPSFile& file);
// Pictures: "J<date>-<time><class><channel+1>0.JPG" for a name with the
// extension "picfile"; "<name>_<data offset>.jpg" for a merged picture
// ("meger.jpg"; empty when its name has no folder part); else the own name.
std::wstring PictureName(const _tagGPSFile& file);
// "<vehicle>[_<alarm text>]-YYMMDD-HHMMSS-HHMMSS-200<c>0<channel+1>00.zrec"
// of the segment's begin and end on the file's day; empty when it cannot
// be made.
std::wstring SegmentName(const _tagGPSFile& file, const std::wstring& vehicleName, const std::wstring& alarmText,
                         int32_t segmentBegin, int32_t segmentEnd);

// The folder downloads go under for a search's alarm code in the edition
// that files them by it: the download folder extended by the name of the
// user's map marker with that id, made safe as one folder name, and "/".
// The download folder itself when the name is empty.
std::wstring AlarmCodeFolder(const std::wstring& downloadFolder, const std::wstring& markerName);

// Begin and end of a segment in ms from the file's begin.
std::pair<int32_t, int32_t> SegmentOffsets(const _tagGPSFile& file, int32_t segmentBegin, int32_t segmentEnd);

// Percent of a whole-file download; nothing for a file without a length.
std::optional<double> WholeFilePercent(int64_t received, int64_t length);
// "%0.2f%%" of it; empty for nothing.
std::wstring WholeFilePercentText(int64_t received, int64_t length);

// How a file is fetched, for the choices that need no window.
struct MethodChoice {
    int32_t fileType = kFileTypeRecording;
    bool wholeFileCommand = false;  // "all channels" or "download all"
    bool perChannel = false;        // one channel chosen from the menu
    bool rangeIsWholeFile = true;   // the chosen range is the file's own
    bool segmentFlag = false;       // byte 242 of the record
    bool deviceHasProperty43 = false;
    int32_t searchLocation = 1;
    // Protocol 6, or one of the device kinds that serve segments.
    bool deviceServesSegments = false;
};
// True when a recording first asks for its time range.
bool NeedsRangeChoice(const MethodChoice& choice);
Method ChooseMethod(const MethodChoice& choice);

// The column-1 time text of a row.
std::wstring RowTimeText(const DownloadEntry& entry);

} // namespace rec_queue
