#pragma once
// Message numbers the voice sessions post to the window that registered
// with them; wParam is the media library's code, lParam 0.
#include <cstdint>

constexpr uint32_t UM_VOICE_MONITOR = 0x1400;
constexpr uint32_t UM_VOICE_TALKBACK = 0x1401;
constexpr uint32_t UM_VOICE_BROADCAST = 0x1402;
