#pragma once
// Where the recording library puts its files and what it calls them.
#include "platform/win_types.h"

#include <string>
#include <vector>

namespace recstore {

// ${XDG_DATA_HOME:-~/.local/share}/<folder>/RecFile/, ending in '/'. Each part
// of folder (split at '/' or '\') is made safe; an empty folder gives
// "orvex". Empty when no absolute data folder can be found.
std::string RecordRoot(const std::wstring& folder);

// root/<device>/<YYYY-MM-DD>/, the device made safe.
std::string DayFolder(const std::string& root, const std::string& deviceId, const SYSTEMTIME& day);

// start plus seconds, as local time (start itself when it cannot be converted).
SYSTEMTIME AddSecondsLocal(const SYSTEMTIME& start, long long seconds);

// The names of the sub-folders (folders) or files of folder (ending in
// '/'), sorted; links are not followed, so only what the library wrote is
// listed. Empty when the folder cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder, bool folders);

} // namespace recstore
