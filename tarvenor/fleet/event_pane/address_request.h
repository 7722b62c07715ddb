#pragma once
// The event pane's address lookups: the geocoder is asked for the vehicle's
// position and its answer comes back to the pane's target as a message with
// an owned result. Any thread may ask; the answer is applied on the main
// thread, to the vehicle only when it still exists.
#include "controls/window/messaging.h"

#include <cstdint>
#include <string>

namespace event_pane {

struct AddressResult {
    bool success = false;
    int vehicleId = 0;
    std::wstring address;
    std::wstring city;
};

// True when the geocoder took a request; the answer is posted to target as
// UM_ADDRESS_PARSED with an AddressResult.
bool RequestVehicleAddress(int vehicleId, wnd::TargetId target);

// Main thread, on UM_ADDRESS_PARSED: the vehicle's address, city and parse
// marks. False when the vehicle is gone.
bool ApplyAddressResult(const AddressResult& result);

} // namespace event_pane
