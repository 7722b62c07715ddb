#pragma once
// The first vehicle's followed positions as a local track file: collected from
// the running pushes, saved through the program's track file store into the
// output folder and read back.
#include "base/status_records.h"

#include <memory>
#include <string>
#include <vector>

namespace cli {

class TrackDemo {
public:
    TrackDemo(std::string deviceId, int vehicleId, std::string vehicleName);
    ~TrackDemo();
    TrackDemo(const TrackDemo&) = delete;
    TrackDemo& operator=(const TrackDemo&) = delete;

    // A running record; only the followed device's are kept. Any thread.
    void Push(const _GPSVehicleState& record);
    // Saves the points under outDir/GPSData/<server>-<user>/ and reads the
    // file back; "track ..." lines saying what was written and read.
    std::vector<std::string> SaveAndReload(const std::string& outDir, const std::string& server,
                                           const std::string& user);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace cli
