#pragma once
// Names of the recordings kept on the client's disk: device, time span,
// channel and recording kind can be read back from the name alone.
#include "libframedec/avdec.h"

#include <cstddef>

// The pattern that finds record files in a folder (29 characters).
inline constexpr char kRecFindPattern[] = "*-******-******-******-*.zrec";

// Writes "<device>[_<name>]-YYMMDD-HHMMSS-HHMMSS-200<k>0<channel+1>00.zrec"
// into out (size bytes). The device is "XXXXXXXX" when null or empty; '/' and
// control characters of device and name become '_' so the result stays one
// file name. False, with out empty, when the name does not fit.
bool FormatRecName(const char* deviceId, const char* name, const SYSTEMTIME& start, const SYSTEMTIME& end,
                   int channel, int recordType, char* out, size_t size);

// Reads start time, channel and alarm flag from the file name of path (the
// text after the last '/', or after the last '\' when there is none). The end
// time becomes a copy of the start time; day of week and milliseconds are
// not written, nor is uiTotalMs. False, with info unchanged, when the name is
// not a record file name.
bool ParseRecFilePath(const char* path, AVDEC_FILE_INFO& info);
