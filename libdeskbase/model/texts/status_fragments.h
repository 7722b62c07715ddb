#pragma once
// The fragments of the status, alarm and extra texts of one position
// record: each reads a few bits or fields of the record (and the vehicle,
// settings or language texts it needs) and appends to the texts it names.
// A null vehicle makes the fragments that need one add nothing.
#include "base/status_records.h"

#include <cstdint>
#include <string>

class CVehicleBase;

namespace deskbase {

// Status text: no current fix (text 19984).
void PositionFragment(const _tagGPSVehicleGps& gps, std::wstring& status);
// Status text: ACC off, idling or ACC on.
void AccFragment(const _tagGPSVehicleGps& gps, std::wstring& status);
// Parked time to the status text, or an overspeed routed as alarm 11; only
// with a valid fix.
void SpeedFragment(const _tagGPSVehicleGps& gps, std::wstring& status, std::wstring& alarm);
// Status text: the flags of status word 1 bits 2-6.
void Status1FlagsFragment(const _tagGPSVehicleGps& gps, std::wstring& status);
// Network flags of status word 2 into the text, with ",".
void NetworkFragment(uint32_t status2, std::wstring& text);
// "name:value " of each temperature sensor of the vehicle, appended whole
// with ", ". The count is bounded by the four sensors the record holds.
void TemperatureFragment(const _tagGPSVehicleGps& gps, CVehicleBase* vehicle, std::wstring& text);
// Fee state of the vehicle; on a generation-7 server the vehicle's state
// text replaces the whole text when its state byte is set.
void CostFragment(CVehicleBase* vehicle, std::wstring& text);
// Status text: the two-state flags of status word 2 bits 20-24.
void TwoStateFragment(uint32_t status2, std::wstring& status);
// Fence flags of status word 2 into the text, with ", ".
void FenceFragment(uint32_t status2, std::wstring& text);
// Alarm text: the driving flags of status word 3 bits 30-31.
void DrivingFragment(uint32_t status3, std::wstring& alarm);
// Status text: the two-bit state of status word 3 bits 28-29.
void TwoBitFragment(uint32_t status3, std::wstring& status);
// Status text: the three-bit state of status word 1 bits 10-12.
void ThreeBitFragment(uint32_t status1, std::wstring& status);
// The alarms of status words 2 and 4, each routed through the shield, with
// the details of the vehicle's extended alarm data. With stopAtAlarm it
// stops after the first alarm that reaches the alarm text; false then.
bool SafetyFragment(const _tagGPSVehicleGps& gps, CVehicleBase* vehicle, std::wstring& status,
                    std::wstring& alarm, bool stopAtAlarm);
// The disk states of status word 1 for the disk type; 1 when the disks are
// in alarm (the alarm flag), else 0.
int DiskFragment(uint32_t status1, int diskType, CVehicleBase* vehicle, std::wstring& status,
                 std::wstring& alarm);
// Active inputs listed in the extra text; silent inputs routed as alarms
// 19-26 and 49-56 (shield target: the extra text). Sets the vehicle's
// IO-status flag.
void InputFragment(const _tagGPSVehicleGps& gps, CVehicleBase* vehicle, std::wstring& extra,
                   std::wstring& alarm);
// Extra text: channels 1-8 with video loss (text 39814).
void VideoLossFragment(uint32_t status3, CVehicleBase* vehicle, std::wstring& extra);
// Extra text: channels 1-8 with the channel flag (text 39816).
void ChannelFlagFragment(uint32_t status3, CVehicleBase* vehicle, std::wstring& extra);
// Extra text: altitude (with setting 151) and satellites in use.
void HeightAndSatellitesFragment(const _tagGPSVehicleGps& gps, std::wstring& extra);

} // namespace deskbase
