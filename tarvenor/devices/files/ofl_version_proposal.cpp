// Version proposals of the offline-file upload window.
#include "tarvenor/devices/files/ofl_version_proposal.h"

namespace ofl_version {

std::wstring FileFilter(int, int)
{
    return L"All Files (*.*)|*.*||";
}

void Propose(int, int, const std::wstring&, std::wstring&, std::wstring&) {}

} // namespace ofl_version
