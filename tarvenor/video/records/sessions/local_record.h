#pragma once
// The local recording library's found-file record turned into the file
// record every source delivers.
#include "base/media_records.h"

#include <cstddef>

namespace records {

// Reads the library's record (base/rec_search_records.h) from data: the
// path (narrowed, at most 241 bytes) becomes the name, the day comes from the
// begin time, begin and end become seconds of the day, and channel, class and
// length are copied; device number and location stay empty. False (out
// untouched) when fewer bytes arrived than the record holds.
bool LocalRecordToGpsFile(const void* data, size_t size, _tagGPSFile& out);

} // namespace records
