#pragma once
// Wide-character forms of the base helpers (base/debug_print.h,
// base/module_path.h) and the small file, folder and text helpers of the
// windowed modules. Wide text is wchar_t; paths are handed to the system as
// UTF-8. The tick test (base/tick.h) and WideToAnsi (base/text_helpers.h)
// serve both forms unchanged.
#include <cstdint>
#include <string>
#include <string_view>

// Formats with wide printf rules into 512 wide characters (at most 511 used,
// cut silently), then sends the text and a separate line feed to the debugger
// output channel. On this system a wide format takes wide strings with %ls.
void DebugPrint(const wchar_t* format, ...);

// Wide twins of GetExeName and GetModuleDir: computed once, empty on failure.
// The folder ends in '/'.
const std::wstring& GetExeNameW();
const std::wstring& GetModuleDirW();

// Wide form of MakeDirPath: same rules.
bool MakeDirPath(const std::wstring& path);

// Folder (ending in '/') of the shared object or executable holding address;
// a null address means the executable. Empty when it cannot be found.
std::wstring GetModuleDirOf(const void* moduleAddress);

// The user's application-data folder, in which the program keeps its "orvex"
// folder: ${XDG_CONFIG_HOME:-~/.config}, without a trailing '/'. Not created.
// False (and dir empty) when it cannot be found.
bool GetAppDataDirW(std::wstring& dir);

// True when a file or folder of that name exists.
bool PathExistsW(const std::wstring& path);

// Size in bytes of a file that can be opened for reading; 0 when it cannot
// (a folder included).
// Sizes beyond 32 bits are reported as 0xFFFFFFFF.
uint32_t GetFileSizeW(const std::wstring& path);

// The system's wide text-to-int reading: leading white space, an optional
// sign, decimal digits up to the first other character; no digits gives 0.
// Saturates at the int range instead of overflowing.
int WideToIntSaturated(std::wstring_view text);

// True when every character is a decimal digit 0-9; true for an empty text.
bool IsAllDigitsW(const std::wstring& text);

// A new random GUID (version 4) as 32 upper-case hexadecimal digits without
// separators: Data1, Data2, Data3 and the eight bytes of Data4.
std::wstring MakeGuidTextW();
