#pragma once
// The cell texts of the event pane's alarm list, from a copy of one row of
// the store: generation 6 (nine columns) and generation 7 (thirteen).
#include "base/status_records.h"

#include <cstdint>
#include <string>

class CAlarmPluginMgr;

// One row as the store held it when the cell was asked for. Generation 6
// keeps its record and received position in the start fields.
struct AlarmRowCopy {
    bool hasStart = false;
    bool hasEnd = false;
    _tagGPSVehicleAlarm start{};
    _tagGPSVehicleAlarm end{};
    _tagGPSVehicleGps startPosition{};
    _tagGPSVehicleGps endPosition{};
    uint8_t handled = 0;
    uint8_t confirmed = 0;
};

// The status text every row carries: it gives the row the warning colour.
inline constexpr const wchar_t* kAlarmRowStatus = L"Warning";

std::wstring AlarmCellTextV6(const AlarmRowCopy& row, int column, CAlarmPluginMgr& plugins);
std::wstring AlarmCellTextV7(const AlarmRowCopy& row, int column, CAlarmPluginMgr& plugins);
