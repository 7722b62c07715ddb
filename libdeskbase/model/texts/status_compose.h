#pragma once
// The status, alarm and extra texts of one position record for one device:
// the short form for mobile-style devices, the full form (parts A and B over
// the records of the vehicle's devices) for vehicle-style ones.
#include "base/status_records.h"

#include <string>

class CDevBase;

namespace deskbase {

struct StatusTexts {
    std::wstring& status;
    std::wstring& alarm;
    std::wstring& extra;
};

// Appends to the three texts. alarmOnly runs only what can write the alarm
// text and stops at the first fragment that leaves it non-empty (the alarm
// test); withTemperatures adds the sensors to the status text. Nothing for
// a null device. Runs under the vehicle manager's lock held shared, so a
// caller that holds a vehicle's own lock must take that one first.
void ComposeStatusTexts(const _tagGPSVehicleGps& gps, CDevBase* device, StatusTexts texts, bool withTemperatures,
                        bool alarmOnly);

} // namespace deskbase
