#pragma once
// Decisions of the vehicle task list without a display: the task a
// selection names, a row's texts and the span the track page plays.
#include "base/status_records.h"
#include "base/vehicle_task_records.h"

#include <array>
#include <string>
#include <vector>

namespace vehicle_task {

constexpr int kColumnCount = 7;
constexpr uint32_t UM_TASK_LIST_READY = 0x401;
constexpr uintptr_t kTaskListReadyKind = 15;

// The first task of the list with that id; a zero record when none has it.
VehicleTaskRecord SelectedTask(const std::vector<VehicleTaskRecord>& tasks, int32_t taskId);
// The device's IDNO up to its terminator (or the field's end).
std::string DeviceIdno(const VehicleTaskRecord& task);
// The later of the two end times (by calendar, not by packed value).
_tagGPSTime LaterEnd(const VehicleTaskRecord& task);
// Id, the span, start, end (the later end), the first end, the device and
// an empty padding column.
std::array<std::wstring, kColumnCount> RowCells(const VehicleTaskRecord& task);

} // namespace vehicle_task
