#pragma once
// Names of the recordings kept on the client's disk: device, time span,
// channel and recording kind can be read back from the name alone.
#include "base/rec_file_name.h"
#include "libframedec/avdec.h"

#include <cstddef>

// The pattern that finds record files in a folder (29 characters).
inline constexpr char kRecFindPattern[] = "*-******-******-******-*.zrec";

// Reads start time, channel and alarm flag from the file name of path (the
// text after the last '/', or after the last '\' when there is none). The end
// time becomes a copy of the start time; day of week and milliseconds are
// not written, nor is uiTotalMs. False, with info unchanged, when the name is
// not a record file name.
bool ParseRecFilePath(const char* path, AVDEC_FILE_INFO& info);
