#pragma once
// The modal inputs of the device pane's commands: the control dialog, the
// GPS interval dialog and the device user check belong to the device
// administration windows, which the pane's host opens. Automation and tests
// answer them through responders; with neither a responder nor a host the
// request is logged and taken as cancelled.
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"

#include <functional>
#include <optional>
#include <string>

namespace devcmd {

struct ModalResponders {
    std::function<std::optional<std::wstring>(int kind, int value, int deviceId)> control;
    std::function<std::optional<int>(const std::string& deviceIdno)> gpsInterval;
    std::function<std::optional<DevUserAnswer>(int vehicleId, const std::wstring& user, const std::wstring& password)>
        devUser;
};
// Empty members restore the windows. Main thread.
void SetModalResponders(ModalResponders responders);
const ModalResponders& GetModalResponders();

} // namespace devcmd
