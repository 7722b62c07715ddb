#pragma once
// The facade over the player library libplaycore (class CAVDecVORU).
#include "libframedec/frame_dec.h"

#include <memory>

// A facade with no library loaded and every entry empty; LoadDll loads it.
std::unique_ptr<CFrameDec> CreateAVDecVORU();
