// Version proposals of the offline-file upload window.
#include "tarvenor/devices/files/ofl_version_proposal.h"

#include "tarvenor/devices/files/upgrade_file_rules.h"

namespace ofl_version {

std::wstring FileFilter(int protocol, int factoryType)
{
    return CUpgradeFileRules::GetFileFilter(protocol, factoryType);
}

void Propose(int protocol, int factoryType, const std::wstring& path, std::wstring& versionName,
             std::wstring& versionNumber)
{
    // Whether the file suits the device is the upload's question; here only
    // what the rules read from it is proposed.
    _tagUpgradeFileInfo info{};
    (void)CUpgradeFileRules::Instance().ParseUpgradeFile(protocol, factoryType, path, versionName, versionNumber,
                                                        &info);
}

} // namespace ofl_version
