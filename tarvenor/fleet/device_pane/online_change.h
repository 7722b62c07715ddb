#pragma once
// The model side of a vehicle's online change, without windows: the status
// reply's records applied to the devices and the notices of vehicles whose
// online state changed, the alarm record an online notice becomes, and what
// that record changes in the model (the device's network data, whether the
// vehicle's state changed and whether its tree counters move).
#include "base/status_records.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace devpane {

constexpr int16_t kAlarmTypeOnline = 17;
constexpr int16_t kAlarmTypeOffline = 67;

// A vehicle whose online state changed, as the status pass hands it to the
// pane's thread: its device id (terminated) and the new state.
struct OnlineNotice {
    char deviceId[32] = {};
    int8_t online = 0;
};

struct StatusPassResult {
    int records = 0; // records gone through (fewer when the channel closed)
    int changes = 0; // notices handed on
};

// One status reply (library thread): every record's position is converted
// and its device's running state updated; when online bytes came and a
// record's byte differs from its vehicle's online state, the vehicle takes
// the record and a notice goes to post. online is null when the reply had
// no online bytes: then no vehicle changes. open is read before every record;
// once it reads 0 the pass ends.
StatusPassResult ApplyStatusRecords(const _GPSVehicleState* records, const int8_t* online, int count,
                                    const std::atomic<intptr_t>& open,
                                    const std::function<void(const OnlineNotice&)>& post);

// The zeroed alarm record of an online notice: the device id (at most 31
// characters) and type 17 online or 67 offline.
_tagGPSVehicleAlarm MakeOnlineAlarm(const char* deviceId, bool online);

struct OnlineOutcome {
    long vehicle = 0;          // 0: no vehicle with that device
    bool online = false;       // the record's state
    bool changed = false;      // the vehicle's state was another before
    bool moveCounters = false; // the ancestors' online counters move by one
};

// Applies an online or offline alarm record to the model: the device's
// address, port and online state, and its protocol, factory and disk type
// when the record has them. The vehicle's state is read before the change.
// A vehicle going offline moves the counters only when it has one device,
// or two of which the other is offline as well.
OnlineOutcome ApplyOnlineToModel(const _tagGPSVehicleAlarm& record);

} // namespace devpane
