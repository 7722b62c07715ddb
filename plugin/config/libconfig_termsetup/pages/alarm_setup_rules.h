#pragma once
// The alarm parameter page's rules without a window.
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/pages/dev_setup_rules.h"

#include <optional>
#include <string>
#include <vector>

namespace termsetup {

struct AlarmSetupFields {
    std::wstring mask;         // 1200, 0x0050
    std::wstring smsSwitch;    // 1202, 0x0051
    std::wstring photoSwitch;  // 1206, 0x0052
    std::wstring photoStore;   // 1208, 0x0053
    std::wstring keyFlags;     // 1207, 0x0054
    std::wstring fenceRadius;  // 1215, 0x0031
    std::wstring collisionTime;  // 1217, 0x005D bits 0-7 (read only)
    std::wstring collisionAccel; // 1219, 0x005D bits 8-15 (read only)
    std::wstring rolloverAngle;  // 1221, 0x005E (read only)
};

const std::vector<uint32_t>& AlarmSetupReadIds();
void ApplyAlarmSetupItem(AlarmSetupFields& fields, const TermParamItem& item);
std::optional<FieldRefusal> ValidateAlarmSetup(const AlarmSetupFields& fields);
// The filled switch words and the fence radius; never 0x005D or 0x005E.
void BuildAlarmSetupList(const AlarmSetupFields& fields, TermParamWriter& writer);
// Whether the fence radius deserves the range balloon (not empty, above 65535).
bool FenceRadiusOutOfRange(const std::wstring& text);

} // namespace termsetup
