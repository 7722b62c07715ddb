// Placeholder until the fleet's download answers land.
#include "tools/platform-sim/fleet_downloads.h"

namespace sim {

void InstallFleetDownloads(DownloadServer&, Fleet&) {}

} // namespace sim
