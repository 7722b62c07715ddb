// Text helpers of the offline-file workers (no window, no toolkit).
#include "tarvenor/devices/files/x_putil.h"

namespace xPUtil {

// Formats integers as decimal text and splits text at a separator, adding the pieces to the
// caller's vector without clearing it first.
std::string Int64ToString(int64_t value)
{
    return std::to_string(value);
}

std::string Int64ToString(int32_t value)
{
    return std::to_string(static_cast<int64_t>(value));
}

int Split(const std::string& text, const std::string& separator, std::vector<std::string>& parts)
{
    size_t start = 0;
    if (!separator.empty()) {
        for (size_t found = text.find(separator, start); found != std::string::npos;
             found = text.find(separator, start)) {
            parts.push_back(text.substr(start, found - start));
            start = found + 1;
        }
    }
    // With "," as separator, "1,2," reaches this with start at the end and appends an empty third
    // piece.
    parts.push_back(text.substr(start));
    return static_cast<int>(parts.size());
}

} // namespace xPUtil
