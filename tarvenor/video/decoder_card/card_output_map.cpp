/*
 * Two independent, stateless calculations: one turns a page's cell into an output number and a
 * quarter of it, the other turns a running output number into a device and its channel. Both
 * return nullopt instead of an output that can't exist.
 */
#include "tarvenor/video/decoder_card/card_output_map.h"

#include "tarvenor/shell/services/split_cells.h"

#include <limits>

namespace {

constexpr int kCardPicturesPerOutput = 4;
// The split mode of 4 x 4 cells, cut into quarters.
constexpr int kCardQuarteredSplitMode = 4;
constexpr int kCardQuarteredColumns = 4;

} // namespace

std::optional<CardOutput> FourPictureOutput(int splitMode, int pageId, int cell)
{
    const int cells = GetSplitCellCount(splitMode);
    if (cell < 0 || cell >= cells)
        return std::nullopt;
    CardOutput out;
    if (splitMode == kCardQuarteredSplitMode) {
        const int row = cell / kCardQuarteredColumns;
        const int column = cell % kCardQuarteredColumns;
        // Page 2, cell 6 is row 1, column 2: output 4 * 2 - 4 + 0 + 1 = 5, quarter 1 * 2 + 0 = 2.
        out.output = kCardPicturesPerOutput * pageId - kCardPicturesPerOutput + (row / 2) * 2 + column / 2;
        out.subPicture = (row % 2) * 2 + column % 2;
    } else {
        // Computed in 64 bits so a large page id can't overflow. With 9 cells a page, cell 2 of
        // page 2 has index 11: output 2, quarter 3.
        const long long index = cell + static_cast<long long>(cells) * (pageId - 1);
        if (index < 0 || index / kCardPicturesPerOutput > std::numeric_limits<int>::max())
            return std::nullopt;
        out.output = static_cast<int>(index / kCardPicturesPerOutput);
        out.subPicture = static_cast<int>(index % kCardPicturesPerOutput);
    }
    // Catches page ids below 1 in the quartered layout.
    if (out.output < 0)
        return std::nullopt;
    return out;
}

std::optional<CardChannel> LocateOutput(int output, const int* channelCounts, int deviceCount)
{
    if (output < 0)
        return std::nullopt;
    int before = 0;
    for (int device = 0; device < deviceCount; ++device) {
        // With channel counts 4 and 8, output 5 is channel 1 of device 1.
        if (output < before + channelCounts[device])
            return CardChannel{device, output - before};
        before += channelCounts[device];
    }
    return std::nullopt;
}
