#pragma once
// The file names of local recordings: device, time span, channel and
// recording kind can be read back from the name alone. Shared by the decoder
// front, which names and parses them, and the recording library, which
// writes them.
#include "platform/win_types.h"

#include <cstddef>

// Writes "<device>[_<name>]-YYMMDD-HHMMSS-HHMMSS-200<k>0<channel+1>00.zrec"
// into out (size bytes). The device is "XXXXXXXX" when null or empty; '/' and
// control characters of device and name become '_' so the result stays one
// file name. False, with out empty, when the name does not fit.
bool FormatRecName(const char* deviceId, const char* name, const SYSTEMTIME& start, const SYSTEMTIME& end,
                   int channel, int recordType, char* out, size_t size);

// What a recording's file name tells (FormatRecName's output read back).
struct RecNameInfo {
    SYSTEMTIME start{};  // date and time; day of week and milliseconds 0
    SYSTEMTIME end{};    // same date, the end's time of day
    int channel = 0;     // 0-based
    bool alarm = false;  // recording type other than 0
};

// Reads the file name part of path (after the last '/'). False when it is not
// a name FormatRecName writes (".zrec" in any case).
bool ParseRecName(const char* path, RecNameInfo& info);
