// Both motion-detection replies on arbitrary bytes: the 44-byte parameter
// block and the type-8 configuration buffer. What decodes is then drawn and
// edited against a grid made from the input: nothing is read or written
// outside the blocks, and the cell rectangles never exceed 256.
#include "base/motion_records.h"
#include "tarvenor/video/motion/motion_area.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

MotionGrid GridFrom(const uint8_t* data, size_t size)
{
    int8_t v[10] = {};
    std::memcpy(v, data, size < sizeof v ? size : sizeof v);
    MotionGrid grid;
    grid.rows = v[0];
    grid.columns = v[1];
    grid.cellWidth = v[2];
    grid.cellHeight = v[3];
    grid.originX = v[4];
    grid.originY = v[5];
    grid.selTop = v[6];
    grid.selLeft = v[7];
    grid.selBottom = v[8];
    grid.selRight = v[9];
    return grid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool cellKind = data[0] & 1;
    const MotionGrid grid = GridFrom(data + 1, size - 1);
    const uint8_t* reply = data + 1 + (size - 1 < 10 ? size - 1 : 10);
    const size_t length = size - static_cast<size_t>(reply - data);
    if (!cellKind) {
        auto param = DecodeMotionParam(reply, length);
        if (param.has_value() != (length == sizeof(_tagMotionParam)))
            std::abort();
        if (!param)
            return 0;
        const uint32_t head = param->uiHead;
        const uint32_t tail = param->uiTail;
        if (motion_area::RowMaskRects(*param, grid).size() > 1)
            std::abort();
        motion_area::ApplySelection(*param, grid);
        if (param->uiHead != head || param->uiTail != tail)
            std::abort();
        for (uint32_t mask : param->uiRowMask)
            if (grid.selTop > 0 && mask >= (1u << kMotionColumns))
                std::abort();
        return 0;
    }
    auto cells = DecodeMotionConfigReply(reply, length);
    if (!cells)
        return 0;
    const _tagMotionCellParam before = *cells;
    if (motion_area::CellRects(*cells, grid).size() > kMotionCells)
        std::abort();
    motion_area::ToggleCells(*cells, {grid.selTop, grid.selLeft, grid.selBottom, grid.selRight}, grid);
    if (cells->uiRows != before.uiRows || cells->uiColumns != before.uiColumns ||
        cells->nSensitivity != before.nSensitivity || cells->nEnable != before.nEnable)
        std::abort();
    return 0;
}
