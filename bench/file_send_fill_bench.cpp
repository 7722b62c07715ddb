// Every device of a 20,000-vehicle, 40,000-device fleet added to the file
// sending run (as the whole-fleet command adds them) and one by one to the
// equipment upgrade run, each with its checks (duplicates, the type filter,
// online and excluded devices), against the same rows filled unchecked in
// the same run. Prints the times and the ratios (target: at most 1.5).
// Exits 1 only when it cannot measure.
#include "tarvenor/devices/files/promote_run.h"
#include "tarvenor/devices/files/send_file_run.h"

#include <cstdio>
#include <string>
#include <vector>
#include "bench/bench_timing.h"
#include "bench/bench_report.h"

namespace {

// Measures what the checks in the two sending runs cost, by filling each with the same made-up
// fleet and dividing its time by that of a bare vector of rows. The runs talk to the outside
// through ports, and the null ports here answer at once, without files, a server or windows. Each
// fill builds its port and container anew and destroys them before it returns, so construction and
// cleanup are timed on all three sides. The row counts left by the fills are checked before a
// ratio is formed.
constexpr int kVehicles = 20000;
constexpr int kDevicesPerVehicle = 2;
constexpr double kTargetRatio = 1.5;
constexpr int kRounds = 5;

// Opening calls fail while IsOnline and Ask say yes, so no device counts as offline and no
// question holds up the fill.
struct NullSendPort : CSendFileRun::Port {
    bool OpenUpload(const std::wstring&) override { return false; }
    bool ServerFile(int&, std::string&) override { return false; }
    void CloseUpload() override {}
    bool OpenDeviceSend(long, int, int, const std::string&) override { return false; }
    void CloseDeviceSend() override {}
    bool IsOnline(long) override { return true; }
    bool Ask(int) override { return true; }
    void Tip(int) override {}
    void Message(const std::wstring&) override {}
    std::wstring Text(int) override { return L"Waiting"; }
    std::wstring ErrorText(int) override { return L"Error"; }
    void RestoreWindows() override {}
};

// Gives the same answers as the port above, through the upgrade run's own interface.
struct NullPromotePort : CPromoteRun::Port {
    bool OpenUpload(const std::wstring&, const _tagUpgradeFileInfo&) override { return false; }
    bool ServerFile(int&, std::string&) override { return false; }
    void CloseUpload() override {}
    bool OpenDeviceUpgrade(long, const _tagUpgradeFileInfo&, int, const std::string&) override { return false; }
    void CloseDeviceUpgrade() override {}
    bool IsOnline(long) override { return true; }
    bool Ask(int) override { return true; }
    void Tip(int) override {}
    void TipWithCaption(int, int) override {}
    void Message(const std::wstring&) override {}
    std::wstring Text(int) override { return L"Waiting"; }
    std::wstring ErrorText(int) override { return L"Error"; }
    void RestoreWindows() override {}
};

struct FleetDevice {
    long id;
    std::wstring label;
};

std::vector<FleetDevice> MakeFleet()
{
    std::vector<FleetDevice> devices;
    devices.reserve(kVehicles * kDevicesPerVehicle);
    for (int v = 0; v < kVehicles; ++v) {
        for (int d = 0; d < kDevicesPerVehicle; ++d) {
            // Ids are consecutive and unique: vehicle 3, device 1 gives 100000 + 3 * 2 + 1 =
            // 100007. With no repeats, the duplicate test has to search on each add and never
            // finds a match.
            const long id = 100000 + v * kDevicesPerVehicle + d;
            devices.push_back({id, L"Vehicle " + std::to_wstring(v) + L"(" + std::to_wstring(id) + L")"});
        }
    }
    return devices;
}

} // namespace

int main()
{
    const std::vector<FleetDevice> fleet = MakeFleet();
    size_t sendRows = 0;
    size_t promoteRows = 0;
    size_t plainRows = 0;

    const auto sendFill = [&] {
        // The port is declared before the run that is given it, so it is destroyed after it. A run
        // kept between calls would already hold these ids, and the adds would meet duplicates.
        NullSendPort port;
        CSendFileRun run(port);
        for (const FleetDevice& device : fleet)
            run.AddDevice(device.id, device.label, 1);
        sendRows = run.Rows().size();
    };
    const auto promoteFill = [&] {
        NullPromotePort port;
        CPromoteRun run(port);
        for (const FleetDevice& device : fleet) {
            CPromoteRun::Device d;
            d.id = device.id;
            d.label = device.label;
            // The same type is used for the whole fleet, as in the sending fill, so the type
            // filter has no mixed fleet to sort out.
            d.type = 1;
            run.AddDevice(d);
        }
        promoteRows = run.Rows().size();
    };
    const auto plainFill = [&] {
        NullSendPort port;
        // No space is reserved, so the vector's regrowth counts in the baseline.
        std::vector<CSendFileRun::DeviceRow> rows;
        for (const FleetDevice& device : fleet) {
            CSendFileRun::DeviceRow row;
            row.device = device.id;
            row.label = device.label;
            // The text is fetched again for each row, so the baseline also pays for building a
            // string per device.
            row.state = port.Text(CSendFileRun::kTextWaiting);
            // Moving the row keeps the baseline from copying both strings a second time.
            rows.push_back(std::move(row));
        }
        plainRows = rows.size();
    };
    // Each fill once untimed first: the heap's first touch of its pages
    // (tens of microseconds a page here) would otherwise fall on whichever
    // side runs first.
    sendFill();
    promoteFill();
    plainFill();
    const double send = bench::BestSeconds(kRounds, sendFill);
    const double promote = bench::BestSeconds(kRounds, promoteFill);
    const double plain = bench::BestSeconds(kRounds, plainFill);
    // A zero time would break the divisions below, and a side with missing rows would have done
    // less work than the others, so either case ends the run without a ratio.
    if (plain <= 0 || sendRows != fleet.size() || promoteRows != fleet.size() || plainRows != fleet.size()) {
        std::fprintf(stderr, "cannot measure: rows %zu %zu %zu of %zu\n", sendRows, promoteRows, plainRows,
                     fleet.size());
        return 1;
    }
    std::printf("devices: %zu\n", fleet.size());
    std::printf("file sending run: %.4f s, equipment upgrade run: %.4f s, unchecked rows: %.4f s\n", send, promote,
                plain);
    const char* sendVerdict =
        bench::Report("file sending run / unchecked rows", send / plain, "x", bench::AtMost, kTargetRatio);
    const char* promoteVerdict =
        bench::Report("equipment upgrade run / unchecked rows", promote / plain, "x", bench::AtMost, kTargetRatio);
    std::printf("ratio sending: %.2f (%s), ratio upgrade: %.2f (%s) (target: at most %.1f)\n", send / plain,
                sendVerdict, promote / plain, promoteVerdict, kTargetRatio);
    // A ratio above the target still ends with 0; the verdict shows only in the report and the
    // printed line.
    return 0;
}
