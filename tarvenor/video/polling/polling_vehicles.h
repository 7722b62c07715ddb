#pragma once
// The model's answers for polling: a vehicle is polled when it is online
// (property 17) and has property 40 set; its channel count (property 2).
#include "tarvenor/video/polling/polling_rules.h"

namespace polling {

class CModelPollingVehicles : public IPollingVehicles {
public:
    bool IsEligible(int vehicleId) const override;
    int GetChannelCount(int vehicleId) const override;
};

} // namespace polling
