#pragma once
// What the vehicle search popup decides, apart from its window: the search
// over five texts, the cells of a result row and the text a picked row puts
// into the picker.
#include <string>
#include <vector>

namespace db_search_rules {

constexpr int kSimMaxChars = 15;
constexpr int kTextMaxChars = 32;
constexpr int kColumnCount = 6;

struct SearchTexts {
    std::wstring sim;
    std::wstring driver;
    std::wstring company;
    std::wstring fleet;
    std::wstring vehicleNumber;
};

std::wstring Lower(const std::wstring& text);
// Vehicle ids of every vehicle matching each non-empty text (lower-cased),
// in the model's order.
std::vector<int> Search(const SearchTexts& texts);

// Cell of a result row for vehicle id: name, main device number, group,
// company, main SIM number, driver. Empty when the vehicle is gone or the
// column unknown; `noGroupText` when its group is not found.
std::wstring CellText(int vehicleId, int column, const std::wstring& noGroupText);

// What a picked row writes into the picker: the name with the main device
// number on a generation-7 server, else the main device number.
std::wstring PickedText(int vehicleId, bool generation7);

} // namespace db_search_rules
