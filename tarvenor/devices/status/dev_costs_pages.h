#pragma once
// The rows of the device statistics pages, read from the model: which of
// the given vehicles each page lists and the texts of their cells. Plain
// data; the window puts it into its lists.
#include <map>
#include <string>
#include <vector>

namespace dev_costs {

// One row: the visible cells from the sequence number on, the row's tag
// (its colour) and its id (the vehicle id, on the lost page the device id).
struct Row {
    std::vector<std::wstring> cells;
    std::string tag;
    int id = 0;
};

struct PageContext {
    bool v7 = false;       // generation-7 server
    int textLevel = 0;     // byte 297 of the application information
    std::wstring allVehicles; // language text 11003
    std::wstring day;         // language text 68029
};

// Cells are cut to this many characters.
inline constexpr size_t kMaxCellChars = 255;

// The rows of a page over the vehicles (IDNO to vehicle id) in map order;
// none for a page that is not offered or no page at all.
std::vector<Row> BuildPageRows(int page, const std::map<std::string, long>& vehicles, const PageContext& context);

// The vehicles of the model handles as the window takes them: IDNO (narrow)
// to vehicle id.
std::map<std::string, long> VehicleMapOf(const std::vector<long>& vehicleHandles);

} // namespace dev_costs
