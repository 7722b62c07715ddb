// The device pane's command rules.
#include "tarvenor/fleet/device_pane/pane_dev_rules.h"

#include "base/fleet_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace devcmd {

// Turns the device tree's selection and the pane's command ids into plain values: targets,
// devices, control words, page numbers, list requests and player arguments. GetSelectionTarget
// goes through GetSelectedVehicle, so a vehicle handle is checked against the model before its id
// is read, and the result of ControlCommandOf has the form ControlWord packs. The lookup tables
// are constant. An id they don't know gives an empty optional, -1 or false, which a caller must
// test before using the result.
std::optional<SelectedVehicle> GetSelectedVehicle(const Selection& selection)
{
    if (selection.kind != ItemKind::Vehicle && selection.kind != ItemKind::Channel)
        return std::nullopt;
    if (!selection.vehicle || !COMMONVEHICLE_CheckVehiclePoint(selection.vehicle))
        return std::nullopt;
    // The kind decides, not the channel field: a vehicle item gives -1 even if the selection still
    // holds a channel number.
    return SelectedVehicle{selection.vehicle, selection.kind == ItemKind::Channel ? selection.channel : -1};
}

// A channel item stands for its whole vehicle here: channel 2 of the vehicle with id 57 gives {3,
// 57}. A group or vehicle the model doesn't know gives no target instead of one with id 0, since
// id 0 belongs to "all".
std::optional<Target> GetSelectionTarget(const Selection& selection)
{
    switch (selection.kind) {
    case ItemKind::Root:
        return Target{1, 0};
    case ItemKind::Group: {
        const _tagGPSDEVGroup* info = selection.group ? COMMONGROUP_GetGroupInfo(selection.group) : nullptr;
        if (!info)
            return std::nullopt;
        return Target{2, info->nID};
    }
    case ItemKind::Vehicle:
    case ItemKind::Channel: {
        const std::optional<SelectedVehicle> vehicle = GetSelectedVehicle(selection);
        if (!vehicle)
            return std::nullopt;
        return Target{3, COMMONVEHICLE_GetDevInt(vehicle->vehicle, VEHI_INT_ID)};
    }
    case ItemKind::CustomList:
        return Target{4, selection.listId};
    case ItemKind::None:
        break;
    }
    return std::nullopt;
}

// Returns the handle as the tree gave it, without asking the model; the id of the group comes from
// GetSelectionTarget.
long GetSelectedGroup(const Selection& selection)
{
    return selection.kind == ItemKind::Group ? selection.group : 0;
}

long CommandDevice(long vehicle, int deviceIndex)
{
    if (!vehicle || deviceIndex < 0)
        return 0;
    // The menu counts devices from 0 and this property from 1, so device index 0 asks for order 1.
    return COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ORDER, deviceIndex + 1);
}

std::optional<ControlCommand> ControlCommandOf(int commandId)
{
    static const std::map<int, ControlCommand> table = {
        {32894, {1, 0}},  {32895, {2, 0}},  {32896, {3, 0}},  {32897, {4, 0}},  {32899, {5, 0}},
        {32900, {6, 0}},  {32994, {7, 0}},  {32995, {8, 0}},  {32996, {9, 0}},  {32997, {10, 0}},
        {33000, {13, 1}}, {33001, {13, 0}}, {33005, {14, 0}}, {33006, {14, 1}}, {33007, {15, 0}},
        {33027, {18, 0}},
    };
    const auto it = table.find(commandId);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

// The kind fills the lower 16 bits. Kind 13 with value 1 gives 0x0001000D; kind 9 on channel 2
// gives 0x00020009, and on channel -1 it gives 0x00620009, as 98 is 0x62. ControlCommandOf yields
// no kind 16 or 17, so those come from a command built by the caller.
uint32_t ControlWord(const ControlCommand& command, int channel)
{
    const uint32_t kind = static_cast<uint32_t>(command.kind) & 0xFFFFu;
    if (command.kind == 9 || command.kind == 10 || command.kind == 16 || command.kind == 17) {
        const int carried = channel < 0 ? kVehicleChannel : channel;
        return (static_cast<uint32_t>(carried) << 16) | kind;
    }
    return (static_cast<uint32_t>(command.value) << 16) | kind;
}

int Jt808PageOf(int commandId)
{
    // The pages can't be computed from the ids: 33097, 33098 and 33099 run backwards to 26, 25 and
    // 24, and pages 11, 32 and 34 have no command.
    static const std::map<int, int> pages = {
        {33044, 0},  {33048, 1},  {33049, 2},  {33050, 3},  {33055, 4},  {33056, 5},  {33057, 6},
        {33060, 7},  {33064, 8},  {33065, 9},  {33067, 10}, {33071, 12}, {33079, 13}, {33080, 14},
        {33081, 15}, {33082, 16}, {33083, 17}, {33084, 18}, {33085, 19}, {33087, 20}, {33094, 21},
        {33095, 22}, {33096, 23}, {33099, 24}, {33098, 25}, {33097, 26}, {33100, 27}, {33101, 28},
        {33103, 29}, {33105, 30}, {33111, 31}, {33233, 33}, {33260, 35}, {33344, 36}, {33345, 37},
        {33375, 38},
    };
    const auto it = pages.find(commandId);
    return it == pages.end() ? -1 : it->second;
}

bool IsIgnoredCommand(int commandId)
{
    static const int ignored[] = {32783, 32820, 32825, 32876, 32879, 32884, 32885,
                                  32886, 32889, 32925, 32926, 33139, 33140};
    return std::find(std::begin(ignored), std::end(ignored), commandId) != std::end(ignored);
}

std::optional<RealListRequest> RealListRequestOf(int commandId)
{
    switch (commandId) {
    case 33301: return RealListRequest{-1, 0};
    case 33302: return RealListRequest{-1, 1};
    case 33303: return RealListRequest{1, 0};
    case 33304: return RealListRequest{1, 1};
    case 33305: return RealListRequest{16, 0};
    case 33306: return RealListRequest{16, 1};
    default: return std::nullopt;
    }
}

std::wstring OrtiskDeviceNumber(const std::wstring& deviceNumber)
{
    // Only the 12-character form is padded: "000000004711" becomes "4711", while a shorter number
    // keeps its zeros.
    if (deviceNumber.size() != 12)
        return deviceNumber;
    const size_t first = deviceNumber.find_first_not_of(L'0');
    // All zeros stay one zero, as the number they stand for.
    return first == std::wstring::npos ? std::wstring(L"0") : deviceNumber.substr(first);
}

std::vector<std::string> OrtiskPlayArgv(const std::string& program, const OrtiskPlayInputs& inputs)
{
    // The position tells the player what a value is, so an empty value still takes its place in
    // the list.
    return {program,
            platform::WideToUtf8(inputs.title),
            platform::WideToUtf8(inputs.address),
            std::to_string(inputs.port),
            platform::WideToUtf8(OrtiskDeviceNumber(inputs.deviceNumber)),
            platform::WideToUtf8(inputs.vehicleName),
            std::to_string(inputs.saveSnapshots)};
}

std::string RecordFolderOf(const std::string& recordFile)
{
    if (recordFile.empty())
        return {};
    // "clips/a.mp4" gives "clips"; a bare file name has no parent and gives an empty string, like
    // an empty path.
    return std::filesystem::path(recordFile).parent_path().string();
}

} // namespace devcmd
