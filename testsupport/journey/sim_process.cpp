/*
 * Runs platform-sim as a child, learns its port and first vehicle by polling the log, and steers
 * it with signals. Start has to come first: the signal methods return false without a process id.
 * Their true result means the signal was sent, not that the server has acted on it.
 */
#include "testsupport/journey/sim_process.h"

#include "testsupport/journey/journey_paths.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

namespace journey {

namespace {
constexpr auto kStartPoll = std::chrono::milliseconds(50);
} // namespace

SimProcess::SimProcess(const std::string& folder)
    : m_logPath(folder + "/platform-sim.log"), m_record(folder + "/platform-sim-record.jsonl")
{
}

bool SimProcess::Start(const std::vector<std::string>& options, std::chrono::milliseconds timeout)
{
    std::vector<std::string> args = {ProgramFolder() + "/platform-sim", "--port", "0", "--record", m_record.Path()};
    args.insert(args.end(), options.begin(), options.end());
    if (!m_process.Start(args, EnvironmentWith({}), m_logPath))
        return false;
    // The ports and the first vehicle come in one flush of its output.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && m_process.Running()) {
        // Read from the top each round; lines met before set the same values again.
        std::ifstream log(m_logPath);
        for (std::string line; std::getline(log, line);) {
            unsigned port = 0;
            int channels = 0;
            char device[64] = {};
            if (std::sscanf(line.c_str(), "platform-sim directory port %u", &port) == 1)
                m_directoryPort = static_cast<uint16_t>(port);
            // %63s leaves the last of the 64 bytes for the terminating zero.
            if (std::sscanf(line.c_str(), "platform-sim first vehicle %63s channels %d", device, &channels) == 2) {
                m_firstDevice = device;
                m_firstChannels = channels;
            }
        }
        // Checked after the whole pass, so a vehicle line in the same read is already stored.
        if (m_directoryPort != 0)
            return true;
        std::this_thread::sleep_for(kStartPoll);
    }
    return false;
}

bool SimProcess::TakeFirstVehicleOffline()
{
    // The check on the id matters: kill with 0 would signal the caller's whole process group.
    return m_process.Pid() > 0 && ::kill(m_process.Pid(), SIGUSR1) == 0;
}

bool SimProcess::ParkSecondVehicleWithAccOff()
{
    return m_process.Pid() > 0 && ::kill(m_process.Pid(), SIGUSR2) == 0;
}

bool SimProcess::AddVehicle()
{
    return m_process.Pid() > 0 && ::kill(m_process.Pid(), SIGHUP) == 0;
}

} // namespace journey
