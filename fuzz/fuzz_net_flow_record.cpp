// The data-flow record of a read answer on arbitrary bytes: read with a
// bounds check, shown (days to the settlement day for every date the
// window can meet, warning colours), edited and written back; the reserved
// ranges and the used amounts go back as read.
#include "base/device_setting_records.h"
#include "tarvenor/devices/settings/net_flow_rules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto flow = ReadNetFlowParam(data, size);
    if (!flow) {
        if (size >= sizeof(_tagNetFlowParam))
            std::abort();
        return 0;
    }
    // The window shows days only for a settlement day it accepts.
    for (int month = 1; flow->nSettlementDay >= 1 && flow->nSettlementDay <= 31 && month <= 12; ++month) {
        const int n = net_flow::DaysInMonth(2024, month);
        for (int day = 1; day <= n; ++day) {
            const int days = net_flow::DaysToSettlement(2024, month, day, flow->nSettlementDay);
            if (days < 1 || days > 62)
                std::abort();
        }
    }
    (void)net_flow::UseWarning(flow->nMonitor != 0, flow->fDayUsed, flow->fDayLimit, flow->nDayWarning != 0,
                               flow->nDayThreshold);
    (void)net_flow::UseWarning(flow->nMonitor != 0, flow->fMonthUsed, flow->fMonthLimit, flow->nMonthWarning != 0,
                               flow->nMonthThreshold);
    net_flow::FlowInputs inputs;
    inputs.monitoring = flow->nMonitor != 0 ? 1 : 0;
    inputs.settlementDay = std::to_wstring(flow->nSettlementDay);
    inputs.monthLimit = L"800";
    inputs.dayLimit = L"10";
    inputs.dayThreshold = std::to_wstring(flow->nDayThreshold);
    inputs.monthThreshold = std::to_wstring(flow->nMonthThreshold);
    (void)net_flow::CheckInputs(inputs);
    const _tagNetFlowParam out = net_flow::FillRecord(*flow, inputs);
    if (std::memcmp(out.ucReserve1, flow->ucReserve1, sizeof out.ucReserve1) != 0 ||
        std::memcmp(out.ucReserve2, flow->ucReserve2, sizeof out.ucReserve2) != 0 ||
        std::memcmp(&out.fDayUsed, &flow->fDayUsed, 8) != 0)
        std::abort();
    if (out.nSettlementDay < 0 || out.nSettlementDay > 31)
        std::abort();
    return 0;
}
