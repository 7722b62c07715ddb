#pragma once
// The device pane's command rules: what a command acts on (the tree's
// selection), the control words of the device control commands, the JT808
// parameter page of each command, the commands the pane ignores, and the
// outside player's arguments. Plain code over the model; no window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devcmd {

enum class ItemKind { None, Root, Group, Vehicle, Channel, CustomList };

// The tree's selected item as the rules read it.
struct Selection {
    ItemKind kind = ItemKind::None;
    long vehicle = 0; // vehicle and channel items (not validated yet)
    int channel = -1; // channel items: the item's data
    long group = 0;   // group items: the group handle
    int listId = 0;   // custom-list items
};

// A vehicle item: its vehicle, channel -1; a channel item: its parent's
// vehicle and its channel. Nothing for other items or an unknown vehicle.
struct SelectedVehicle {
    long vehicle = 0;
    int channel = -1;
};
std::optional<SelectedVehicle> GetSelectedVehicle(const Selection& selection);

// The target kinds the command, SMS, send-file, upgrade and area windows
// take: 1 all (id 0), 2 group, 3 vehicle (its id), 4 custom list.
struct Target {
    int kind = 0;
    int id = 0;
    bool operator==(const Target&) const = default;
};
std::optional<Target> GetSelectionTarget(const Selection& selection);
// The group handle of a group item, else 0.
long GetSelectedGroup(const Selection& selection);
// The n-th device of the vehicle (the device index the menu set, from 0); 0 when none.
long CommandDevice(long vehicle, int deviceIndex);

// Device control commands: the control dialog's kind and value.
struct ControlCommand {
    int kind = 0;
    int value = 0;
    bool operator==(const ControlCommand&) const = default;
};
std::optional<ControlCommand> ControlCommandOf(int commandId);
// The word SVRLINK_MCSendCtrl sends: recording start and stop (kinds 9, 10)
// and the device picture flips (16 left-right, 17 upside down) carry the
// channel (98 for a whole vehicle, channel -1) in the upper 16 bits, the
// others their value.
constexpr int kVehicleChannel = 98;
uint32_t ControlWord(const ControlCommand& command, int channel);

// The JT808 parameter page a command opens; -1 for other commands.
int Jt808PageOf(int commandId);
// Commands the pane takes and ignores.
bool IsIgnoredCommand(int commandId);

// Real-time list commands 33301..33306: vehicles of the target added
// (remove 0) or removed (1), with the vehicle mask (-1 all, 1 online, 16 offline).
struct RealListRequest {
    int mask = 0;
    int remove = 0;
    bool operator==(const RealListRequest&) const = default;
};
std::optional<RealListRequest> RealListRequestOf(int commandId);

// The outside player (command 33350).
constexpr const char* kOrtiskPlayFile = "plugin/video/OrtiskPlay/OrtiskPlay.exe";
// A 12-character device number loses its leading zeros; others stay.
std::wstring OrtiskDeviceNumber(const std::wstring& deviceNumber);
struct OrtiskPlayInputs {
    std::wstring title;       // setting 177
    std::wstring address;     // setting 173
    int port = 0;             // setting 174
    std::wstring deviceNumber; // device string 2 of the GPS device
    std::wstring vehicleName;  // vehicle string 1
    int saveSnapshots = 0;     // setting 176
};
// The argument vector (program first): each value one argument as it
// stands, whatever blanks or quotes it holds.
std::vector<std::string> OrtiskPlayArgv(const std::string& program, const OrtiskPlayInputs& inputs);

// The folder to open for a recording file (32901): the file's folder, empty
// for an empty path.
std::string RecordFolderOf(const std::string& recordFile);

} // namespace devcmd
