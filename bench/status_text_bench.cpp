// Status and alarm texts of pushed records: 40,000 running-state records of
// a fleet of 1,000 vehicles held by the vehicle manager, each composed into
// its status, alarm and extra texts (COMMON_FormatStatus2String, with the
// English language file and the settings store set up as at start-up).
// The baseline in the same run formats the same fields of each record with
// one snprintf. Prints texts per second for both and their ratio.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "bench/bench_report.h"
#include "bench/bench_timing.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/library_objects.h"
#include "platform/code_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Prepares its input before the clock starts, then times two loops over the same records, one
// composing the three texts through each record's device handle and one doing a single formatted
// print. Settings and language file come first, then the fleet, then the records. Each loop leaves
// a character total that is printed beside its time. The device handles come from the vehicle
// manager, so its fleet stays loaded until both loops are over.
constexpr int kVehicles = 1000;
constexpr size_t kRecords = 40000;
const int kRounds = bench::Rounds(5);
// Composing may take up to four times as long as the plain print: with 40 ms against 10 ms the
// rates are 1,000 k and 4,000 k texts per second, and the ratio is exactly 0.25.
constexpr double kTargetRatio = 0.25;

// Clears the whole field first and copies at most N - 1 bytes, so the text always ends in a zero
// byte; in a field of 4 bytes, "Input" would be kept as "Inp".
template <size_t N>
void PutText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

// The fleet, loaded into the vehicle manager; the manager's device of each
// vehicle, in vehicle order.
std::vector<long> LoadFleet()
{
    std::vector<long> vehicles, devices;
    for (int i = 0; i < kVehicles; ++i) {
        const long vehicle = COMMONFACTORYVEHI_CreateObject(1);
        _tagGPSDevInfo rec{};
        rec.nID = i + 1;
        rec.nDevType = 1;
        rec.ucChnCount = 4;
        rec.Names.ucIOCount = 4;
        rec.Names.ucTempCount = 2;
        PutText(rec.szIDNO, "V" + std::to_string(i + 1));
        for (int c = 0; c < 4; ++c) {
            PutText(rec.Names.szChnName[c], "CH" + std::to_string(c + 1));
            PutText(rec.Names.szIONameLow[c], "Input " + std::to_string(c + 1));
        }
        PutText(rec.Names.szTempName[0], "Cargo");
        PutText(rec.Names.szTempName[1], "Cabin");
        COMMONVEHICLE_SetDevInfo(vehicle, &rec);
        COMMONVEHICLE_SetVehiIDNO(vehicle, rec.szIDNO);
        const long dev = COMMONFACTORYDEV_CreateObject(1);
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = 100000 + i;
        rel.nDevType = 1;
        rel.ucMainDev = 1;
        rel.nOnline = 1;
        PutText(rel.szVehiIDNO, rec.szIDNO);
        PutText(rel.szDevIDNO, "D" + std::to_string(100000 + i));
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        COMMONVEHICLE_AddDevice(vehicle, dev);
        COMMONFACTORYDEV_DeleteObject(dev);
        vehicles.push_back(vehicle);
    }
    // The manager takes the vehicles before the bench deletes its own objects; from here on the
    // devices are reached by vehicle id.
    COMMONMGRVEHI_UpdateVehiInfo(vehicles.data(), kVehicles, nullptr, 0);
    for (long v : vehicles)
        COMMONFACTORYVEHI_DeleteObject(v);
    // Vehicle ids start at 1, as set in nID above, so devices[0] belongs to vehicle 1.
    for (int i = 0; i < kVehicles; ++i)
        devices.push_back(COMMONMGRVEHI_FindDevByVehicleID(i + 1));
    return devices;
}

// Records whose status words vary: parked or speeding, disks, inputs,
// fences, video loss, temperatures.
std::vector<_tagGPSVehicleGps> MakeRecords()
{
    std::vector<_tagGPSVehicleGps> records(kRecords);
    for (size_t i = 0; i < kRecords; ++i) {
        _tagGPSVehicleGps& g = records[i];
        const uint32_t n = static_cast<uint32_t>(i);
        g.GpsTime = GpsTimePack(2026, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n % 60);
        // The low 14 bits hold at most 1199, well under 16384, so they never run into the 5000
        // stored above them.
        g.uiSpeedFuel = (n % 1200) | (5000u << 14);
        g.uiMileage = n * 100;
        g.uiDirection = n % 360;
        // Bits 13 and 14 are never set together, bits 8 and 9 hold 1 or 2, bits 10 to 12 hold 0 to
        // 7, and one of bits 20 to 23 is set. Record 5 gets neither of the first two, 2 at bit 8,
        // 5 at bit 10 and bit 21, which makes 0x201603.
        g.uiStatus1 = 0x3u | ((n % 3 == 0) ? (1u << 13) : (n % 3 == 1 ? (1u << 14) : 0)) | ((1 + n % 2) << 8) |
                      ((n % 8) << 10) | (1u << (20 + n % 4));
        g.uiStatus2 = (n % 5 == 0 ? (1u << 6) : 0) | (n % 7 == 0 ? (1u << 9) : 0);
        g.uiStatus3 = n % 4 == 0 ? 1u : 0u;
        g.uiStatus4 = n % 11 == 0 ? (1u << 3) : 0;
        g.sTemperature[0] = static_cast<int16_t>(n % 300);
        // The baseline prints this field divided by ten, so it runs from 0.0 down to -9.9. The
        // cast to int comes before the minus because n is unsigned.
        g.sTemperature[1] = static_cast<int16_t>(-(static_cast<int>(n % 100)));
        g.nLongitude = 113000000 + static_cast<int32_t>(n % 1000);
        g.nLatitude = 22000000;
        g.sAltitude = static_cast<int16_t>(n % 50);
        g.usSatellite = static_cast<uint16_t>(n % 12);
        g.nStateDuration = static_cast<int32_t>(n % 400);
    }
    return records;
}

} // namespace

int main()
{
    // Settings and the English texts, as the program has them after start-up.
    char home[] = "/tmp/status_text_bench.XXXXXX";
    if (!mkdtemp(home)) {
        std::fprintf(stderr, "status_text_bench: no temporary folder\n");
        return 1;
    }
    // HOME has to point at the new folder before the settings store is initialised, so that
    // whatever is looked up under HOME lands there.
    setenv("HOME", home, 1);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    if (!CLanguage::GetInstance()->SetLanguageFile(platform::Utf8ToWide(LANGUAGE_FILE))) {
        std::fprintf(stderr, "status_text_bench: no language file %s\n", LANGUAGE_FILE);
        return 1;
    }
    const std::vector<long> devices = LoadFleet();
    const std::vector<_tagGPSVehicleGps> records = MakeRecords();

    size_t composedChars = 0, plainChars = 0;
    const double composeBest = bench::BestSeconds(kRounds, [&] {
        size_t chars = 0;
        // The strings live outside the loop and are only cleared, so their storage can be reused
        // from one record to the next.
        std::wstring status, alarm, extra;
        for (size_t i = 0; i < kRecords; ++i) {
            status.clear();
            alarm.clear();
            extra.clear();
            // Record i goes to device i modulo 1,000, so each vehicle gets 40 records; record
            // 1,000 is back at the first device.
            COMMON_FormatStatus2String(records[i], devices[i % devices.size()], status, alarm, extra, 1);
            chars += status.size() + alarm.size() + extra.size();
        }
        composedChars = chars;
    });
    const double plainBest = bench::BestSeconds(kRounds, [&] {
        size_t chars = 0;
        char buffer[512];
        for (size_t i = 0; i < kRecords; ++i) {
            const _tagGPSVehicleGps& g = records[i];
            // These shifts undo the packing in MakeRecords; record 5 prints acc 1, parked 0,
            // speeding 0, disk 2, state 5 and inputs 02.
            const int n = std::snprintf(
                buffer, sizeof buffer,
                "acc %u parked %u speeding %u disk %u state %u inputs %02x fence %u net %u video %02x alarm %08x "
                "temp %.1f %.1f alt %d sat %u for %d s",
                (g.uiStatus1 >> 1) & 1u, (g.uiStatus1 >> 13) & 1u, (g.uiStatus1 >> 14) & 1u, (g.uiStatus1 >> 8) & 3u,
                (g.uiStatus1 >> 10) & 7u, (g.uiStatus1 >> 20) & 0xFFu, (g.uiStatus2 >> 6) & 1u, (g.uiStatus2 >> 9) & 1u,
                g.uiStatus3 & 0xFFu, g.uiStatus4, g.sTemperature[0] / 10.0, g.sTemperature[1] / 10.0, g.sAltitude,
                g.usSatellite & 0xFu, g.nStateDuration);
            chars += n > 0 ? static_cast<size_t>(n) : 0;
        }
        plainChars = chars;
    });
    COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);

    const double composeRate = static_cast<double>(kRecords) / composeBest;
    const double plainRate = static_cast<double>(kRecords) / plainBest;
    const double ratio = composeRate / plainRate;
    std::printf("status texts: %zu records of %d vehicles, best of %d\n", kRecords, kVehicles, kRounds);
    std::printf("  one snprintf      %8.2f ms  %8.2f k texts/s  (%zu characters)\n", plainBest * 1e3, plainRate / 1e3,
                plainChars);
    std::printf("  status and alarm  %8.2f ms  %8.2f k texts/s  (%zu characters)\n", composeBest * 1e3,
                composeRate / 1e3, composedChars);
    std::printf("  ratio texts/snprintf: %.2f (target >= %.2f) %s\n", ratio, kTargetRatio,
                bench::Report("status and alarm texts a second / one snprintf", ratio, "x", bench::AtLeast,
                              kTargetRatio));
    // The exit status here tells only whether any text was composed; a ratio below the target is
    // reported but still returns 0.
    return composedChars > 0 ? 0 : 1;
}
