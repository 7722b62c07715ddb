#pragma once
// What a server message (UM_SERVER_MSG) produces: the notification popup's
// title and lines and the event entry's kind, flag and text, by message
// type, result and command. Texts come through the given lookups.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server_msg {

struct Input {
    int32_t type = 0;
    int32_t result = 0;
    bool deviceKnown = false;
    bool vehicleKnown = false;
    std::wstring vehicleName;  // the caller picks property 1 or 28
    std::wstring text;         // type 1: the command's text
    std::wstring extraText;    // type 1
    int32_t extraNumber = 0;   // type 7
    int32_t command = 0;       // type 4
    bool hasPreview = false;
    bool entryAvailable = true; // an entry could be taken from the event pool
    bool lastControlMode18 = false;
};

struct Outcome {
    bool popup = false;
    std::wstring title;
    std::vector<std::wstring> lines;
    int seconds = 5;
    bool entry = false;
    uint32_t entryKind = 0;
    int32_t entryFlag = 0;
    std::wstring entryText;
    // Type 4 success with a preview pane after a kind-18 control: the
    // preview closes its linkage-flagged cells of the device.
    bool closeFlaggedCells = false;
};

struct Texts {
    std::function<std::wstring(int)> language;
    std::function<std::wstring(int)> error; // the error text of a result
};

// The result text of a device control command (type 4); empty for a
// command without one.
std::wstring ControlResultText(int32_t command, bool success, const Texts& texts);

Outcome Build(const Input& input, const Texts& texts);

} // namespace server_msg
