#pragma once
// What the vehicle and reporting page decides, apart from its window: its
// driving limits and report intervals and distances, the report strategy and
// scheme, the read request, the answer's items and the set list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace termsetup {
class TermParamWriter;
}

namespace termsetup {

// The page's text fields, in the page's member order.
enum VehicleField : int {
    kVehContinuousDriving,
    kVehDayDriving,
    kVehMinimumRest,
    kVehMaximumParking,
    kVehIntervalSleeping,
    kVehDistanceSleeping,
    kVehIntervalDefault,
    kVehDistanceDefault,
    kVehIntervalEmergency,
    kVehDistanceEmergency,
    kVehDistanceNoDriver,
    kVehTurnAngle,
    kVehMaximumSpeed,
    kVehOdometer,
    kVehOverspeedDuration,
    kVehIntervalNoDriver,
    kVehOverspeedWarning, // read only, never written
    kVehFatigueWarning,   // read only, never written
    kVehFieldCount
};

struct VehicleFieldInfo {
    uint32_t paramId;
    int ctrlId;   // the edit
    int maxChars; // the edit's limit
    int labelId;  // language id of the field's label
};

// Field table, indexed by VehicleField.
const VehicleFieldInfo& VehicleFieldAt(int field);

inline constexpr uint32_t kParamReportStrategy = 0x0020;
inline constexpr uint32_t kParamReportScheme = 0x0021;
inline constexpr int kReportStrategyCount = 3; // by time, by distance, both
inline constexpr int kReportSchemeCount = 2;   // by ACC, by login and ACC

// A refused write: the field's edit and the message of the message tip.
struct VehicleFault {
    int ctrlId;
    int labelId;
    bool greaterThanZeroHint; // "(>0)" after the reason
};

// The field values of the page (texts as the edits hold them).
struct VehicleValues {
    std::array<std::wstring, kVehFieldCount> texts;
    int strategy = -1; // index of the selected radio, -1 none
    int scheme = -1;
};

// The ids the read asks for, in order (18 ids).
const std::vector<uint32_t>& VehicleQueryIds();

// Takes one answer item; false when the page does not handle the id.
bool ApplyVehicleItem(VehicleValues& values, uint32_t id, const uint8_t* value, size_t length);

// The first refused field in the page's order, none when the write may go.
std::optional<VehicleFault> ValidateVehicle(const VehicleValues& values);

// The set list of a write (DWORD items in the page's order) to the writer:
// texts that are empty are left out, and so is a radio group with no
// selection (the terminal must never get -1). False when an item was refused.
bool BuildVehicleSetList(const VehicleValues& values, TermParamWriter& writer);

// The message of a fault: label, ":", the reason text, maybe "(>0)".
std::wstring VehicleFaultText(const VehicleFault& fault);

// Range of a balloon edit (maximum speed, turn angle, warning differences):
// nullopt when the edit has no balloon; "0~300" and the like otherwise.
struct VehicleBalloonRange {
    int64_t maximum;
    const wchar_t* text;
};
std::optional<VehicleBalloonRange> VehicleBalloonFor(int ctrlId);
// True when the text is not empty and its number lies outside the range.
bool VehicleBalloonNeeded(int ctrlId, const std::wstring& text);

} // namespace termsetup
