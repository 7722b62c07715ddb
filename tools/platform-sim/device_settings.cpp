// Per-device settings as the server keeps them.
#include "tools/platform-sim/device_settings.h"

#include "base/command_records.h"
#include "base/download_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_changes.h"
#include "tools/platform-sim/sim_wire.h"

#include <cstdio>
#include <cstring>

namespace sim {

namespace {

// Results of a rename request, sent back as a 32-bit number; 0 means the rename was done.
constexpr int32_t kRenameNameTaken = 1;
constexpr int32_t kRenameNoVehicle = 2;
constexpr size_t kRenameNameOffset = 14;

// Copies the number in the host's byte order.
std::vector<uint8_t> SettingsI32Bytes(int32_t value)
{
    std::vector<uint8_t> out(sizeof(value));
    std::memcpy(out.data(), &value, sizeof(value));
    return out;
}

template <class Record>
bool ReadSettingsBody(const std::vector<uint8_t>& payload, Record& out)
{
    if (payload.size() < sizeof(Record))
        return false;
    std::memcpy(&out, payload.data(), sizeof(Record));
    return true;
}

// Collects the bytes from the given offset up to the first zero or the end of the payload, so an
// unterminated text is still read within bounds. An offset at or past the end gives an empty text.
std::string SettingsTextBefore(const std::vector<uint8_t>& payload, size_t from)
{
    std::string out;
    for (size_t i = from; i < payload.size() && payload[i] != 0; ++i)
        out += static_cast<char>(payload[i]);
    return out;
}

} // namespace

DeviceSettings::DeviceSettings(Fleet& fleet) : m_fleet(fleet) {}

// Counts one handled request and wakes WaitForRequests. The caller must hold m_lock, and should
// call this after its own change so that a woken waiter sees the result.
void DeviceSettings::Note()
{
    ++m_requests;
    m_changed.notify_all();
}

// Registers handlers that capture this object by pointer, so it must outlive any call the two
// servers make to them. Handlers lock m_lock for themselves, and since the mutex is not recursive
// they must not hold it when calling Flow, SetFlow, Transparent or flowAnswer.
void DeviceSettings::Install(DownloadServer& downloads, CommandPeer& commands)
{
    downloads.SetProvider(kDownTypeConfig, kDownCmdTransparent,
                          [this](const _tagNetHead&, const std::vector<uint8_t>& payload) {
                              DownloadReply reply;
                              // Transparent takes the lock and counts the request itself, so
                              // nothing is locked here.
                              reply.payload = Transparent(payload);
                              return reply;
                          });
    downloads.SetProvider(kDownTypeConfig, kDownCmdOilResistance, [this](const _tagNetHead&, const std::vector<uint8_t>&) {
        // Held for the whole reply, so the count in the head matches the records copied after it:
        // with two devices stored, the head says 2 and two records follow.
        std::lock_guard<std::mutex> guard(m_lock);
        DownloadReply reply;
        const _tagDownCountHead head{static_cast<uint32_t>(m_oil.size())};
        reply.payload.resize(sizeof(head) + m_oil.size() * sizeof(_tagDevOliResistance));
        std::memcpy(reply.payload.data(), &head, sizeof(head));
        size_t at = sizeof(head);
        for (const auto& [idno, record] : m_oil) {
            std::memcpy(reply.payload.data() + at, &record, sizeof(record));
            at += sizeof(record);
        }
        Note();
        return reply;
    });
    downloads.SetProvider(kDownTypeConfig, kDownCmdSetOilResistance,
                          [this](const _tagNetHead&, const std::vector<uint8_t>& payload) {
                              DownloadReply reply;
                              _tagDownCountHead head{};
                              // Dividing the bytes that remain avoids overflow from multiplying a
                              // huge count by the record size. The subtraction cannot wrap,
                              // because the read before it has already shown that the head fits. A
                              // count larger than the data is answered with 1, and nothing is
                              // stored or counted.
                              if (!ReadSettingsBody(payload, head) ||
                                  (payload.size() - sizeof(head)) / sizeof(_tagDevOliResistance) < head.uiCount) {
                                  reply.result = 1;
                                  return reply;
                              }
                              std::lock_guard<std::mutex> guard(m_lock);
                              for (uint32_t i = 0; i < head.uiCount; ++i) {
                                  _tagDevOliResistance record;
                                  std::memcpy(&record, payload.data() + sizeof(head) + i * sizeof(record),
                                              sizeof(record));
                                  // Replaces the table of that device and leaves others alone; if
                                  // a device appears twice in one request, the later record stays.
                                  m_oil[FieldText(record.szIDNO, sizeof record.szIDNO)] = record;
                              }
                              Note();
                              return reply;
                          });

    // Common ending of the command handlers below: wraps the bytes, counts the request and returns
    // the answer. Empty bytes select the default payload. The handlers capture it by copy because
    // it is a local that is gone when Install returns.
    auto flowAnswer = [this](const std::vector<uint8_t>& bytes) {
        CommandAnswer answer;
        answer.defaultPayload = bytes.empty();
        answer.payload = bytes;
        std::lock_guard<std::mutex> guard(m_lock);
        Note();
        return answer;
    };
    commands.SetProvider(6, 38, [this, flowAnswer](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        _tagMngCmdDevIDNO body{};
        ReadSettingsBody(payload, body);
        // A device with no stored flow is answered with an all-zero record.
        const _tagNetFlowParam flow = Flow(FieldText(body.szDevIDNO, sizeof body.szDevIDNO));
        std::vector<uint8_t> bytes(sizeof(flow));
        std::memcpy(bytes.data(), &flow, sizeof(flow));
        return flowAnswer(bytes);
    });
    commands.SetProvider(6, 40, [this, flowAnswer](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        _tagMngCmdSetNetFlow body{};
        // A body that is too short changes nothing, yet the command is still answered and counted;
        // the handlers below do the same.
        if (ReadSettingsBody(payload, body)) {
            _tagNetFlowParam flow;
            std::memcpy(&flow, body.ucFlow, sizeof(flow));
            SetFlow(FieldText(body.szDevIDNO, sizeof body.szDevIDNO), flow);
        }
        return flowAnswer({});
    });
    commands.SetProvider(6, 27, [this, flowAnswer](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        _tagMngCmdDevIDNO body{};
        if (ReadSettingsBody(payload, body)) {
            const std::string device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
            // Starts from the stored record so that the limits and warning settings survive; only
            // the two usage figures return to zero.
            _tagNetFlowParam flow = Flow(device);
            flow.fDayUsed = 0;
            flow.fMonthUsed = 0;
            SetFlow(device, flow);
        }
        return flowAnswer({});
    });
    commands.SetProvider(2, 29, [this, flowAnswer](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        _tagMngCmdDevValue body{};
        if (ReadSettingsBody(payload, body)) {
            const std::string device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
            _tagNetFlowParam flow = Flow(device);
            // Overwrites the month's usage with the whole number sent and keeps the day's usage.
            flow.fMonthUsed = static_cast<float>(body.nValue);
            SetFlow(device, flow);
        }
        return flowAnswer({});
    });
    commands.SetProvider(2, 15, [this, flowAnswer](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        _tagMngCmdFourValues body{};
        if (ReadSettingsBody(payload, body)) {
            // The inner block releases the lock before flowAnswer takes it again; holding it
            // across that call would deadlock.
            std::lock_guard<std::mutex> guard(m_lock);
            // Only the third value is kept, as the interval that GpsInterval returns.
            m_gpsIntervals[FieldText(body.szDevIDNO, sizeof body.szDevIDNO)] = body.nValue[2];
        }
        return flowAnswer({});
    });
}

// Handles two text requests, told apart by how they begin. Anything else gets an empty reply and
// is not counted, so WaitForRequests does not wake for it.
std::vector<uint8_t> DeviceSettings::Transparent(const std::vector<uint8_t>& payload)
{
    const std::string text = SettingsTextBefore(payload, 0);
    // The vehicle id takes bytes 10 to 13 and the name starts at 14, so 14 bytes are enough to
    // read the id. A payload of exactly that length has an empty name.
    if (text.rfind("@RENAMEV", 0) == 0 && payload.size() >= kRenameNameOffset) {
        int32_t vehicleId = 0;
        std::memcpy(&vehicleId, payload.data() + 10, sizeof(vehicleId));
        const std::string name = SettingsTextBefore(payload, kRenameNameOffset);
        int32_t result = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Recorded before the outcome is known, so refused renames show up in RenameRequests
            // as well.
            m_renames.push_back(text + " " + std::to_string(vehicleId) + " " + name);
            result = m_renameRefusal;
        }
        // A scripted refusal skips the fleet entirely. The lock is already released here, so
        // m_lock is not held during the calls into the fleet.
        if (result == 0) {
            std::vector<FleetVehicle> vehicles;
            std::vector<FleetDevice> devices;
            m_fleet.Changes().Current(m_fleet, vehicles, devices);
            for (const FleetVehicle& vehicle : vehicles) {
                // The vehicle's own id is left out, so renaming it to the name it already has is
                // not a clash.
                if (vehicle.name == name && vehicle.id != vehicleId)
                    result = kRenameNameTaken;
            }
            if (name.empty())
                result = kRenameNameTaken;
            // Reached only when no other vehicle has the name; a failed rename is reported as an
            // unknown vehicle.
            if (result == 0 && !m_fleet.Changes().RenameVehicle(m_fleet, vehicleId, name))
                result = kRenameNoVehicle;
        }
        // Counted only now, so a test woken by WaitForRequests finds the rename already applied to
        // the fleet.
        std::lock_guard<std::mutex> guard(m_lock);
        Note();
        return SettingsI32Bytes(result);
    }
    if (text.rfind("@#,1,", 0) == 0) {
        ServiceStateRequest request;
        // Skips the five prefix characters and needs both numbers: "@#,1,0,12" gives state 0 and
        // device 12. A text with fewer is answered with 1 and neither recorded nor counted.
        if (std::sscanf(text.c_str() + 5, "%d,%d", &request.state, &request.deviceId) != 2)
            return SettingsI32Bytes(1);
        std::lock_guard<std::mutex> guard(m_lock);
        m_states.push_back(request);
        Note();
        return SettingsI32Bytes(0);
    }
    return {};
}

// Gives the fleet's vehicles values derived from their position, so runs over the same fleet
// match. Position 30 gets settlement day 3, 19 used today, 778 used this month and a last quantity
// of 230. Existing entries for these devices are overwritten, and no request is counted.
void DeviceSettings::AddDemoData()
{
    const std::vector<FleetVehicle>& vehicles = m_fleet.Vehicles();
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < vehicles.size(); ++i) {
        _tagNetFlowParam flow{};
        flow.nMonitor = 1;
        flow.nDayWarning = 1;
        flow.nMonthWarning = 1;
        flow.fDayLimit = 50;
        flow.fMonthLimit = 1024;
        flow.nDayThreshold = 80;
        flow.nMonthThreshold = 90;
        // Stays within 1 to 28, days that exist in every month.
        flow.nSettlementDay = 1 + static_cast<int32_t>(i % 28);
        // Runs from 0 to 57, so some vehicles are over the daily limit of 50, while the monthly
        // figure peaks at 972.5, below its limit of 1024.
        flow.fDayUsed = static_cast<float>(i % 7) * 9.5f;
        flow.fMonthUsed = static_cast<float>(i % 11) * 97.25f;
        m_flows[vehicles[i].deviceId] = flow;

        _tagDevOliResistance oil{};
        std::snprintf(oil.szIDNO, sizeof oil.szIDNO, "%s", vehicles[i].deviceId.c_str());
        oil.nStatisticsTime = 30;
        oil.nThreshold = 10 + static_cast<int32_t>(i % 5);
        std::snprintf(oil.szScales, sizeof oil.szScales, "0,20,40,60,80,100");
        std::snprintf(oil.szQuantities, sizeof oil.szQuantities, "0,40,85,130,170,%d", 200 + static_cast<int>(i % 50));
        m_oil[vehicles[i].deviceId] = oil;
    }
}

// Replaces the whole record. It is not counted as a request, so direct calls from tests do not
// disturb WaitForRequests.
void DeviceSettings::SetFlow(const std::string& device, const _tagNetFlowParam& flow)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_flows[device] = flow;
}

_tagNetFlowParam DeviceSettings::Flow(const std::string& device) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_flows.find(device);
    return it == m_flows.end() ? _tagNetFlowParam{} : it->second;
}

// Keyed by the id inside the record, just as for tables that arrive over the download connection.
void DeviceSettings::SetOil(const _tagDevOliResistance& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_oil[FieldText(record.szIDNO, sizeof record.szIDNO)] = record;
}

std::map<std::string, _tagDevOliResistance> DeviceSettings::OilTables() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_oil;
}

// Returns -1 when no interval command has been stored for the device.
int DeviceSettings::GpsInterval(const std::string& device) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_gpsIntervals.find(device);
    return it == m_gpsIntervals.end() ? -1 : it->second;
}

std::vector<std::string> DeviceSettings::RenameRequests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_renames;
}

std::vector<ServiceStateRequest> DeviceSettings::StateRequests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_states;
}

// Stays in force for later renames until set again; 0 lets them reach the fleet.
void DeviceSettings::SetRenameRefusal(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_renameRefusal = result;
}

// Compares against the running total, not against requests since the call, so it returns at once
// if the total is already there. To wait for one more, read Requests() before triggering it and
// pass that plus 1.
bool DeviceSettings::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_requests >= count; });
}

size_t DeviceSettings::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

} // namespace sim
