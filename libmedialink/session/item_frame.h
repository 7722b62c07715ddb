#pragma once
// Bounds-checked reading of the payload of a type-16 frame of a snapshot or a
// transparent query: the 8-byte item sub-head, then the item's bytes.
#include "base/media_records.h"

#include <cstdint>

struct ItemFramePayload {
    _tagItemSubHead subHead{};
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0; // the bytes that arrived after the sub-head
};

// False when the payload is shorter than the sub-head.
bool ItemFrameRead(const uint8_t* payload, uint32_t length, ItemFramePayload& frame);
