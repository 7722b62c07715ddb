#pragma once
// What the running status panel takes from the status texts: the
// composition of one record for one device, and the single fragments of the
// short panel. One place binds them to the status-text code.
#include "base/status_records.h"

#include <string>

class CDevBase;

namespace deskbase {

// Appends the composed status, alarm and extra texts (without temperatures).
void PanelComposeStatus(const _tagGPSVehicleGps& gps, CDevBase* device, std::wstring& status, std::wstring& alarm,
                        std::wstring& extra);
// The two-bit state of status word 3.
std::wstring PanelTwoBitText(uint32_t status3);
// The fence flags of status word 2.
std::wstring PanelFenceText(uint32_t status2);

} // namespace deskbase
