#pragma once
// Profile (ini) files with the semantics the program relies on:
// - a missing file, section or key gives the default; a present empty value stays empty;
// - names of sections and keys compare case-insensitively (ASCII); ';' starts a comment line;
// - the first occurrence of a section or key wins;
// - values are trimmed of blanks, and one pair of enclosing quotes is removed;
// - a write with a null value deletes the key, with a null key deletes the section;
// - writes keep line order, comments, unknown lines, line endings and the file's
//   encoding (UTF-16LE with BOM, UTF-8 with or without BOM, or the legacy code page);
//   a new file is written as UTF-8;
// - a write goes to a temporary file in the same folder, which is then renamed over
//   the old one, so a crash never leaves half a file.
// Narrow names and values are UTF-8; the wide overloads take wchar_t text.
//
// Finer points:
// - a section that appears twice is searched in file order across both occurrences;
//   lines before the first section and lines without '=' belong to no key;
// - a value is rewritten in its first occurrence, keeping the key's spelling in the file;
//   a new key goes after the last key line of the section's first occurrence, a new
//   section at the end; deleting a key or a section removes every occurrence;
// - untouched lines are written back byte for byte, also in a legacy code page file;
// - a write that would not read back (a line end in any text, '=' in a key or a key
//   starting with '[' or ';', ']' in a section name) is refused and returns false;
// - a file that exists but cannot be read (or is over 64 MiB) reads as missing and is
//   never overwritten; a missing folder makes a write fail without creating anything;
// - the old file's permission bits are kept, a symbolic link is followed;
// - ProfileWriteString(nullptr, nullptr, nullptr, path) asks for a flush and returns
//   true (nothing is held back); any other call with a null section returns false.
// One lock in the process serialises every read and write.
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Value of section/key, or the default when the file, section or key is missing.
std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, const std::string& path);

// Buffer form: copies at most size - 1 bytes and a terminator, returns the bytes
// copied (without terminator). Null key: every key name of the section; null section:
// every section name; each name terminated, the list ended by a second terminator,
// cut to the buffer (then returns size - 2). A null default counts as "".
int ProfileGetString(const char* section, const char* key, const char* defaultValue,
                     char* buffer, int size, const std::string& path);

// Integer value: the default when missing or empty; otherwise the leading number
// (blanks, sign, decimal or 0x hex); 0 when the value does not start with a number.
int ProfileGetInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& path);

// Writes section/key = value. key == nullptr deletes the section, value == nullptr
// deletes the key. Creates the file (not its folder) when missing. False on failure.
bool ProfileWriteString(const char* section, const char* key, const char* value,
                        const std::string& path);

std::vector<std::string> ProfileSectionNames(const std::string& path);
std::vector<std::string> ProfileKeyNames(const std::string& section, const std::string& path);
// Every key=value pair of the section, in file order (first occurrence of each key).
std::vector<std::pair<std::string, std::string>> ProfileGetSection(const std::string& section,
                                                                   const std::string& path);

// Wide forms.
std::wstring ProfileGetString(const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultValue, const std::string& path);
int ProfileGetInt(const std::wstring& section, const std::wstring& key, int defaultValue,
                  const std::string& path);
bool ProfileWriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                        const std::string& path);

} // namespace platform
