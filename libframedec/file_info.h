#pragma once
// The player library's 64-byte file-information block copied into the
// caller's record.
#include "libframedec/avdec.h"

// Block bytes 0..15 (start time) to record bytes 0..15, the block's length
// (u32 at 16) to record offset 40 and its channel (u32 at 20) to record offset
// 32. No other byte of the record is written.
void CopyFileInfo(const PLAYCORE_FILE_INFO& block, AVDEC_FILE_INFO& record);
