// The scan of the alarm plug-in folders.
#include "tarvenor/shell/plugins/alarm_plugin_files.h"

std::vector<std::wstring> FindAlarmPluginFiles(const std::wstring& root)
{
    return FindPluginFiles(root, L"libpluginalarm_");
}
