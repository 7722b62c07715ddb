#pragma once
// Where the alarm plug-ins lie: in the root folder (<program folder>
// plugin/alarm/), every folder "libpluginalarm_*" is a plug-in folder, and in
// it every file (not folder) "libpluginalarm_*.so" is a plug-in module
// (controls/base/plugin_files.h).
#include "controls/base/plugin_files.h"

#include <string>
#include <vector>

// The module paths under root (which ends with '/'), folder by folder.
std::vector<std::wstring> FindAlarmPluginFiles(const std::wstring& root);
