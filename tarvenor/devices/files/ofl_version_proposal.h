#pragma once
// The version proposals of the offline-file upload window, taken from the
// upgrade file rules: the file filter of a device kind and the version name
// and number read from a chosen file.
#include <string>

namespace ofl_version {

// The browse filter for files of the device's protocol and factory type.
std::wstring FileFilter(int protocol, int factoryType);
// Fills the version name and number proposed for the file (left as they are
// when the rules propose nothing).
void Propose(int protocol, int factoryType, const std::wstring& path, std::wstring& versionName,
             std::wstring& versionNumber);

} // namespace ofl_version
