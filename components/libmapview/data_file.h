#pragma once
// Whole-file reads of the region data, with a size window.
#include <cstddef>
#include <string>

namespace mapview {

// The file's bytes when it holds minBytes..maxBytes bytes; false when it is
// missing, unreadable or of another size (then `bytes` is empty).
bool ReadDataFile(const std::string& path, size_t minBytes, size_t maxBytes, std::string& bytes);

} // namespace mapview
