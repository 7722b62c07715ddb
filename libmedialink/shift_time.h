#pragma once
#include "platform/win_types.h"

// out = in moved by seconds (negative: earlier), through the file time.
// A time that does not convert is copied unchanged.
void ShiftSystemTime(SYSTEMTIME& out, const SYSTEMTIME& in, int64_t seconds);
