#pragma once
// The registration and link page's rules without a window: its read ids,
// how answer items fill its fields, its validation and its write list.
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"

#include <optional>
#include <string>
#include <vector>

namespace termsetup {

struct DevSetupFields {
    std::wstring province;   // 1031, 0x0081
    std::wstring city;       // 1033, 0x0082
    std::wstring plate;      // 1035, 0x0083
    std::wstring smsRetry;   // 1210, 0x0007
    std::wstring tcpRetry;   // 1199, 0x0003
    std::wstring udpRetry;   // 1209, 0x0005
    std::wstring smsTimeout; // 1206, 0x0006
    std::wstring tcpTimeout; // 1195, 0x0002
    std::wstring udpTimeout; // 1016, 0x0004
    std::wstring heartbeat;  // 1211, 0x0001
    int colourIndex = 0;     // entry of the plate-colour list 1336
};

// The refused field: its control and the language id of its label.
struct FieldRefusal {
    int controlId;
    int labelId;
};

const std::vector<uint32_t>& DevSetupReadIds();
// Plate colour codes by list entry: 1, 2, 3, 4, 9.
int PlateColourCode(int index);
// The entry of a code, -1 for a code not in the list.
int PlateColourIndex(uint32_t code);
// One answer item into the fields (other ids and empty items change nothing).
void ApplyDevSetupItem(DevSetupFields& fields, const TermParamItem& item);
// The first field that fails, in the page's order; nullopt when all pass.
std::optional<FieldRefusal> ValidateDevSetup(const DevSetupFields& fields);
// The write list: the filled fields and always the plate colour.
void BuildDevSetupList(const DevSetupFields& fields, TermParamWriter& writer);

} // namespace termsetup
