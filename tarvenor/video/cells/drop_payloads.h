#pragma once
// The three things dropped on a cell, decoded from the bytes of their
// clipboard formats (records in base/cell_records.h), and whether a cell
// takes them. A payload shorter than its record is refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cells {

inline constexpr char kDropChannelFormat[] = "V_DEV_CHN_DRAG";
inline constexpr char kDropCellFormat[] = "V_VIDEO_DRAG";
inline constexpr char kDropGroupFormat[] = "V_CHN_GROUP_DRAG";

struct ChannelDrop {
    int vehicleId = 0;
    int channel = 0;
};
struct CellDrop {
    int cellIndex = 0;
    int paneMode = 0;
};

std::optional<ChannelDrop> DecodeChannelDrop(const uint8_t* data, size_t size);
// The cell index must name a cell of a page of cellCount cells.
std::optional<CellDrop> DecodeCellDrop(const uint8_t* data, size_t size, int cellCount);
// The group name, read up to its terminating zero within the record's 32
// bytes; nothing for an empty name.
std::optional<std::wstring> DecodeGroupDrop(const uint8_t* data, size_t size);

// The payloads encoded as their senders do.
std::string EncodeChannelDrop(const ChannelDrop& drop);
std::string EncodeCellDrop(const CellDrop& drop);
std::string EncodeGroupDrop(const std::string& narrowName);

// Whether the cell takes the drop: channels and groups only in a preview
// page (pane mode 0); a cell only from another cell of a pane of the same mode.
bool AcceptsChannelDrop(int paneMode);
bool AcceptsGroupDrop(int paneMode);
bool AcceptsCellDrop(const CellDrop& drop, int cellIndex, int paneMode);

} // namespace cells
