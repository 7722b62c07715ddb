#pragma once
// The device number a net search sends.
#include <functional>
#include <optional>
#include <string>

namespace records {

// Longest number sent, in bytes.
constexpr size_t kSearchIdnoMax = 259;

// The device number as narrow text cut to 259 bytes; on a generation-7
// server a server search (location 2 or 4) sends the number of the device's
// vehicle instead, when vehicleOf knows one (cut the same way).
std::string SearchIdno(const std::string& deviceIdno, int location, bool serverV7,
                       const std::function<std::optional<std::string>(const std::string&)>& vehicleOf);

} // namespace records
