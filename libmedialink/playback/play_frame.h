#pragma once
// Bounds-checked reading of what a playback stream carries: the payload of a
// type-16 frame (24-byte head, then the data), the file information, and the
// positions the decoder finds in the stream's user data.
#include "base/media_records.h"

#include <cstdint>

struct PlayDataFrame {
    _tagPlayDataHead head{};
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0; // the bytes that arrived after the head
};

// False when the payload is shorter than the head.
bool PlayDataFrameRead(const uint8_t* payload, uint32_t length, PlayDataFrame& frame);
// False when fewer than 120 bytes arrived; a first stamp of 0 is kept as 1.
bool PlayFileInfoRead(const uint8_t* data, uint32_t length, _tagPlayFileInfo& info);
// A position text of the user data (bit 0 of byte 0 set, 'A' at 4, at least
// 24 bytes after the 4-byte lead); false otherwise.
bool PlayGpsFromUserData(const uint8_t* data, int length, _tagPlayGpsInfo& out);
