#pragma once
// Folder and time helpers in the shapes the settings and model code of
// libdeskbase call them. They wrap the wide helpers (wide_helpers.h) and the
// SYSTEMTIME helpers (system_time.h).
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

// The running program's folder, ending in '/'. Computed on the first call;
// later calls return the same text. Empty when it cannot be found. Not cut
// to any length.
const wchar_t* GetExeDirW();

// The user's application-data folder without a trailing '/' (see
// GetAppDataDirW(std::wstring&)), written with its terminator into buffer of
// `size` wide characters. Non-zero on success; 0, with buffer[0] = 0 when
// there is room, when the folder is unknown or does not fit.
int GetAppDataDirW(wchar_t* buffer, size_t size);

// Creates every missing folder of path, parents first; a trailing '/' names
// the last component itself. True only when the path existed already: a
// created path gives false, and so does a path without any '/' (nothing is
// created). Callers test the folder's existence afterwards.
bool CreateDirChainW(const wchar_t* path);

// The calendar time as local time: year, month 1-12, day of week, day, hour,
// minute, second, milliseconds 0. A time that the local-time conversion
// rejects, or whose year a SYSTEMTIME cannot hold (1601-30827), gives a
// zeroed record.
SYSTEMTIME& TimeToSystemTime(SYSTEMTIME& out, int64_t time);
