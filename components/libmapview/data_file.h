#pragma once
// Whole-file reads of the region data, with a size window.
#include "components/libmapview/mapview_geocoder.h"

#include <cstddef>
#include <string>

namespace mapview {

// The file's bytes when it holds minBytes..maxBytes bytes; false when it is
// missing, unreadable, of another size or shorter than its size said when
// read (then `bytes` is empty). Shared with the library's region tree.
MAPVIEW_API bool ReadDataFile(const std::string& path, size_t minBytes, size_t maxBytes, std::string& bytes);

} // namespace mapview
