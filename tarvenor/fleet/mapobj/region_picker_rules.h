#pragma once
// What the administrative region picker decides without a window: the
// columns of its list of selected regions, their cell texts, and how a tick
// in the region tree changes the selection.
#include <cstdint>
#include <string>
#include <vector>

class CAdministrativeRegion;

namespace region_picker {

// The tree's check message to the picker: wParam the item, lParam the new
// state (kTicked, anything else cleared).
constexpr uint32_t UM_REGION_CHECK = 0x1408;
constexpr int kTicked = 3;

enum TextId : int32_t {
    kTextTitle = 69120,
    kTextName = 69101,
    kTextLongitudes = 69403,
    kTextLatitudes = 69404,
};

// A list column: its heading (a fixed text, or a language text by id), its
// width; hidden columns take no width.
struct Column {
    std::wstring heading;
    int32_t textId = 0;
    int width = 0;
    bool hidden = false;
};
std::vector<Column> ListColumns();

// The region with that id was ticked or cleared: the selected regions and
// cities follow. The list's new row count.
int ApplyCheck(CAdministrativeRegion& regions, int regionId, int state);

// Text of a cell of the selected-region list (empty outside it).
std::wstring CellText(const CAdministrativeRegion& regions, int row, int column);

} // namespace region_picker
