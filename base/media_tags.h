#pragma once
// The tags that travel with every media frame: from the media connection to
// the sessions' callbacks, into recordings and download files, and to the
// decoder front, which turns them into the player's frame codes.
#include <cstdint>

constexpr uint32_t kTagKeyVideo = 0x63643000; // 00 "0dc": key video frame, starting with its parameter sets
constexpr uint32_t kTagVideo = 0x63643100;    // 00 "1dc": other video frame
constexpr uint32_t kTagAudio = 0x63643230;    // "02dc"
constexpr uint32_t kTagData = 0x63643939;     // "99dc": other data
