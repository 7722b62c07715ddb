#pragma once
// platform-sim as a process of the journey: on a free port, with its record
// (--record) in the journey's folder; it tells its ports and first vehicle
// on its output, which is read back here.
#include "testsupport/journey/child_process.h"
#include "testsupport/journey/server_record.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace journey {

class SimProcess {
public:
    // folder takes the log and the record.
    explicit SimProcess(const std::string& folder);

    // Starts it with these options besides the port and the record, and
    // waits (bounded) until it tells its ports; false when it did not.
    bool Start(const std::vector<std::string>& options,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void Stop() { m_process.Stop(); }
    // Takes the first vehicle's devices offline (SIGUSR1); false when the
    // server does not run.
    bool TakeFirstVehicleOffline();
    // Parks the second vehicle with its ACC off (SIGUSR2): its pushed states
    // say only that from then on.
    bool ParkSecondVehicleWithAccOff();
    // Adds the vehicle of --add-vehicle-after now, before its time (SIGHUP).
    bool AddVehicle();

    uint16_t DirectoryPort() const { return m_directoryPort; }
    // The first vehicle's device ("10001") and its channels.
    const std::string& FirstDevice() const { return m_firstDevice; }
    int FirstDeviceChannels() const { return m_firstChannels; }
    const ServerRecord& Record() const { return m_record; }
    std::string LogTail(size_t lines = 30) const { return FileTail(m_logPath, lines); }

private:
    std::string m_logPath;
    ChildProcess m_process;
    ServerRecord m_record;
    uint16_t m_directoryPort = 0;
    std::string m_firstDevice;
    int m_firstChannels = 0;
};

} // namespace journey
