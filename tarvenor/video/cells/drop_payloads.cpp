/*
 * Converts drag payloads between raw bytes and small structs, and decides by pane mode whether a
 * cell takes a drop. The bytes are the records themselves in memory layout, so sender and receiver
 * must be built with the same record definitions. The decoders check pointer and size before
 * reading and answer nullopt for a refusal; bytes beyond the record are ignored.
 */
#include "tarvenor/video/cells/drop_payloads.h"

#include "base/cell_records.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace cells {

std::optional<ChannelDrop> DecodeChannelDrop(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < sizeof(_tagDevChnDrag))
        return std::nullopt;
    _tagDevChnDrag record;
    // Copied rather than cast, as the incoming bytes need not be aligned for the record.
    std::memcpy(&record, data, sizeof record);
    return ChannelDrop{record.nVehicleId, record.nChannel};
}

std::optional<CellDrop> DecodeCellDrop(const uint8_t* data, size_t size, int cellCount)
{
    if (data == nullptr || size < sizeof(_tagVideoDrag))
        return std::nullopt;
    _tagVideoDrag record;
    std::memcpy(&record, data, sizeof record);
    // On a page of 4 cells the indexes 0 to 3 pass; a cellCount of 0 refuses every drop.
    if (record.nCellIndex < 0 || record.nCellIndex >= cellCount)
        return std::nullopt;
    return CellDrop{record.nCellIndex, record.nPaneMode};
}

std::optional<std::wstring> DecodeGroupDrop(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < sizeof(_tagChnGroupDrag))
        return std::nullopt;
    // The name is read from the first byte of the payload, so szName must stay at the start of its
    // record.
    const char* name = reinterpret_cast<const char*>(data);
    const void* end = std::memchr(name, 0, sizeof(_tagChnGroupDrag::szName));
    // Without a zero in the field the whole field is the name, and reading never runs past it.
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - name)
                              : sizeof(_tagChnGroupDrag::szName);
    if (length == 0)
        return std::nullopt;
    return platform::AnsiToWide(std::string_view(name, length));
}

std::string EncodeChannelDrop(const ChannelDrop& drop)
{
    const _tagDevChnDrag record{drop.vehicleId, drop.channel};
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string EncodeCellDrop(const CellDrop& drop)
{
    _tagVideoDrag record{};
    record.nCellIndex = drop.cellIndex;
    record.nPaneMode = drop.paneMode;
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string EncodeGroupDrop(const std::string& narrowName)
{
    _tagChnGroupDrag record{};
    // At most 31 of the 32 bytes are filled. The record was zeroed above, so the last byte stays
    // as the terminator and a longer name is cut.
    std::memcpy(record.szName, narrowName.data(), std::min(narrowName.size(), sizeof record.szName - 1));
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

bool AcceptsChannelDrop(int paneMode) { return paneMode == 0; }

bool AcceptsGroupDrop(int paneMode) { return paneMode == 0; }

bool AcceptsCellDrop(const CellDrop& drop, int cellIndex, int paneMode)
{
    return drop.cellIndex != cellIndex && drop.paneMode == paneMode;
}

} // namespace cells
