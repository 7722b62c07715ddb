/*
 * Holds the one process-wide vehicle link in an atomic pointer, without owning or deleting it.
 */
#include "libdeskbase/model/device/dev_vehicle_link.h"

#include <atomic>

namespace deskbase {
namespace {
std::atomic<IDevVehicleLink*> g_link{nullptr};
} // namespace

void SetDevVehicleLink(IDevVehicleLink* link) { g_link.store(link); }

IDevVehicleLink* GetDevVehicleLink() { return g_link.load(); }

} // namespace deskbase
