#pragma once
// Frame tags of the media link mapped to the player library's frame codes.
#include <cstdint>

// Key video, other video, audio and other data get their player codes;
// 1 and 2 stay; any other value becomes "99dc".
uint32_t FrameCodeOfTag(uint32_t tag);
