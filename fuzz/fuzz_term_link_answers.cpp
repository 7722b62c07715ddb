// Arbitrary terminal answers read into the vehicle, monitoring and server
// pages of the terminal setup plug-in: the walk stays inside the answer, the
// radio and list indexes stay inside their groups, and whatever passes a
// page's checks is written back whole within one parameter list.
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/pages/page_monitor_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_server_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_vehicle_rules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <class Build>
void CheckWrittenList(Build build)
{
    ConfigExchangeBuffer block{};
    termsetup::TermParamWriter writer(block);
    if (!build(writer) || writer.Overflowed())
        std::abort(); // a checked page must write its whole list
    writer.FinishInto(block);
    size_t items = 0;
    termsetup::WalkTermParamAnswer(block, [&](const termsetup::TermParamItem&) { ++items; });
    if (items != block.data[0])
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The answer block as the host hands it on: at most 1024 bytes.
    std::vector<uint8_t> answer(data, data + (size > 1024 ? 1024 : size));
    termsetup::VehicleValues vehicle;
    termsetup::MonitorValues monitor;
    termsetup::ServerValues server;
    termsetup::WalkTermParamAnswer(answer.data(), answer.size(), static_cast<int32_t>(answer.size()),
                                   [&](const termsetup::TermParamItem& item) {
                                       termsetup::ApplyVehicleItem(vehicle, item.id, item.value, item.length);
                                       termsetup::ApplyMonitorItem(monitor, item.id, item.value, item.length);
                                       termsetup::ApplyServerItem(server, item.id, item.value, item.length);
                                   });
    if (vehicle.strategy < -1 || vehicle.strategy >= termsetup::kReportStrategyCount || vehicle.scheme < -1 ||
        vehicle.scheme >= termsetup::kReportSchemeCount || monitor.qualityIndex < -1 ||
        monitor.qualityIndex >= termsetup::kQualityEntries)
        std::abort();

    if (!termsetup::ValidateVehicle(vehicle))
        CheckWrittenList([&](termsetup::TermParamWriter& w) { return termsetup::BuildVehicleSetList(vehicle, w); });
    int refused = 0;
    if (!termsetup::ValidateMonitor(monitor))
        CheckWrittenList(
            [&](termsetup::TermParamWriter& w) { return termsetup::BuildMonitorSetList(monitor, w, refused); });
    if (!termsetup::ValidateServer(server))
        CheckWrittenList(
            [&](termsetup::TermParamWriter& w) { return termsetup::BuildServerSetList(server, w, refused); });
    return 0;
}
