/*
 * Picks a task by its id and turns task records into the texts of the vehicle task list, comparing
 * and printing packed times through their calendar fields.
 */
#include "tarvenor/devices/tasks/vehicle_task_rules.h"

#include "platform/code_page.h"

#include <cstdio>
#include <cstring>
#include <tuple>

namespace vehicle_task {

namespace {

auto GpsKey(_tagGPSTime t)
{
    return std::make_tuple(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
}

std::wstring GpsText(_tagGPSTime t)
{
    wchar_t text[40];
    // Years are stored as an offset from 2000, so 24 prints as 2024.
    std::swprintf(text, std::size(text), L"%04d-%02d-%02d %02d:%02d:%02d", 2000 + t.Year(), t.Month(), t.Day(),
                  t.Hour(), t.Minute(), t.Second());
    return text;
}

} // namespace

VehicleTaskRecord SelectedTask(const std::vector<VehicleTaskRecord>& tasks, int32_t taskId)
{
    for (const VehicleTaskRecord& task : tasks)
        if (task.nTaskId == taskId)
            return task;
    // A zeroed record stands for "not found", so callers get a record in either case.
    VehicleTaskRecord none;
    std::memset(&none, 0, sizeof none);
    return none;
}

std::string DeviceIdno(const VehicleTaskRecord& task)
{
    return std::string(task.szDevIDNO, strnlen(task.szDevIDNO, sizeof task.szDevIDNO));
}

_tagGPSTime LaterEnd(const VehicleTaskRecord& task)
{
    const _tagGPSTime a(task.uiEnd1), b(task.uiEnd2);
    // When both ends are equal the first one is returned.
    return GpsKey(a) < GpsKey(b) ? b : a;
}

std::array<std::wstring, kColumnCount> RowCells(const VehicleTaskRecord& task)
{
    const std::wstring start = GpsText(task.uiStart);
    const std::wstring end = GpsText(LaterEnd(task));
    // The final empty string fills the padding column.
    return {std::to_wstring(task.nTaskId), start + L" - " + end, start, end, GpsText(task.uiEnd1),
            platform::AnsiToWide(DeviceIdno(task)), std::wstring()};
}

} // namespace vehicle_task
