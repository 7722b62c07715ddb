#pragma once
// File names, sizes and download folders. Names that come from a server or
// a device (file, vehicle and device names) are made safe before they
// become part of a local path: no separators, no "." or "..", no control
// characters.
#include "libdeskbase/deskbase_api.h"

#include <string>

struct _tagGPSFile;

// The part after the last '\' (else after the last '/', else all), with
// '\' and ':' replaced by '-', then made safe as one file name.
DESKBASE_API std::wstring GetFileName(const std::wstring& path);
// size := 0; 0 when the file does not exist; else 1, with size the file's
// length (low 32 bits) when it can be opened for reading.
DESKBASE_API int IsFileEixt(const wchar_t* path, unsigned long& size);
// "%.3fMB" of whole kilobytes / 1024.
DESKBASE_API std::wstring GetFileSize(unsigned int bytes);
// root + "vehicle(device)/yyyy-mm-dd/" for the file's device and date, the
// missing folders created. The vehicle is the one holding the file's device
// (empty name when none).
DESKBASE_API std::wstring GetDownFilePath(const wchar_t* root, _tagGPSFile* file);
// Non-zero when the folder exists or could be made (one level only).
DESKBASE_API int CheckOvxConfigPath(const wchar_t* path);
