#pragma once
// The status poll's reply (type 2, command 14): one 104-byte running state
// per device asked for, in request order, then one signed online byte per
// device. Read with bounds checks: only whole records count, and the online
// bytes only when the reply carried all records and one byte for each.
#include "base/status_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct StatusReplyView {
    const _GPSVehicleState* records = nullptr;
    int count = 0;
    const int8_t* online = nullptr; // count bytes, or null when the reply had none
};

inline StatusReplyView ReadStatusReply(const uint8_t* payload, size_t size, uint32_t asked)
{
    StatusReplyView view;
    if (payload == nullptr || asked == 0)
        return view;
    const size_t whole = std::min<size_t>(asked, size / sizeof(_GPSVehicleState));
    if (whole == 0)
        return view;
    view.records = reinterpret_cast<const _GPSVehicleState*>(payload);
    view.count = static_cast<int>(whole);
    if (whole == asked && size - whole * sizeof(_GPSVehicleState) >= whole)
        view.online = reinterpret_cast<const int8_t*>(payload + whole * sizeof(_GPSVehicleState));
    return view;
}
