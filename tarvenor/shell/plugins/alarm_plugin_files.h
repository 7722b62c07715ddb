#pragma once
// Where the alarm plug-ins lie: in the root folder (<program folder>
// plugin/alarm/), every folder "libpluginalarm_*" is a plug-in folder, and in
// it every file (not folder) "libpluginalarm_*.so" is a plug-in module.
// Names are matched as they are spelt; entries are taken in name order.
#include <string>
#include <vector>

// Whether a name is the prefix, then at least nothing, then the suffix.
bool MatchesNamePattern(const std::wstring& name, const std::wstring& prefix, const std::wstring& suffix);

// The module paths under root (which ends with '/'), folder by folder.
std::vector<std::wstring> FindAlarmPluginFiles(const std::wstring& root);
