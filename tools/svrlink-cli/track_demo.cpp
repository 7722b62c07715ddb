/*
 * Collects one device's positions as they are pushed, then writes them to a track file and reads
 * that file back to compare. Push may run on other threads while SaveAndReload works, so the point
 * list is shared under a lock and saving uses a copy. Failures are reported as text lines, not by
 * a return code.
 */
#include "tools/svrlink-cli/track_demo.h"

#include "base/obj_pool.h"
#include "platform/code_page.h"
#include "tarvenor/track/file_gps.h"
#include "tarvenor/fleet/geo/track_geo.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace cli {

// The lock guards points only; the other fields are set in the constructor and just read
// afterwards.
struct TrackDemo::State {
    std::string deviceId;
    int vehicleId = 0;
    std::string vehicleName;
    std::mutex lock;
    std::vector<_VehicleTrack_S> points;
};

TrackDemo::TrackDemo(std::string deviceId, int vehicleId, std::string vehicleName) : m_state(std::make_unique<State>())
{
    m_state->deviceId = std::move(deviceId);
    m_state->vehicleId = vehicleId;
    m_state->vehicleName = std::move(vehicleName);
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares it.
TrackDemo::~TrackDemo() = default;

void TrackDemo::Push(const _GPSVehicleState& record)
{
    // The id may fill its field without a terminator, so its length is bounded by the field size.
    // Comparing lengths first also keeps compare from reading past the field and stops "1000" from
    // matching "10001".
    if (strnlen(record.szDevIDNO, sizeof(record.szDevIDNO)) != m_state->deviceId.size() ||
        m_state->deviceId.compare(0, std::string::npos, record.szDevIDNO, m_state->deviceId.size()) != 0)
        return;
    // Zeroed first, so the strncpy below, which leaves the last byte alone, ends in a terminator
    // even when a long name is cut.
    _VehicleTrack_S point{};
    std::strncpy(point.szName, m_state->vehicleName.c_str(), sizeof(point.szName) - 1);
    std::memcpy(point.szDevIDNO, record.szDevIDNO, sizeof(point.szDevIDNO));
    point.szDevIDNO[sizeof(point.szDevIDNO) - 1] = '\0';
    point.Gps = record.Gps;
    point.GpsRaw = record.Gps;
    point.nTime = TrackPointTime(record.Gps.GpsTime);
    // Taken only once the point is built, to keep pushing threads waiting briefly. Index and
    // append belong under the same lock: the index is the point's place in the list, 0 for the
    // first.
    std::lock_guard<std::mutex> guard(m_state->lock);
    point.nIndex = static_cast<int32_t>(m_state->points.size());
    m_state->points.push_back(point);
}

std::vector<std::string> TrackDemo::SaveAndReload(const std::string& outDir, const std::string& server,
                                                  const std::string& user)
{
    // The copy lets pushes go on during the file work; positions arriving after it are not in this
    // file.
    std::vector<_VehicleTrack_S> collected;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        collected = m_state->points;
    }
    std::vector<std::string> lines;
    if (collected.empty()) {
        lines.push_back("track: no position of " + m_state->deviceId + " to save");
        return lines;
    }
    // Drift and mileage as the track query applies them.
    TrackPointList track;
    int distanceMileage = 0;
    // By reference, because AddPoint receives the element's address; collected must not be resized
    // while track is in use. Each point is checked against the track before it is added, so the
    // first one meets an empty track.
    for (_VehicleTrack_S& point : collected) {
        CheckPointDrift(track, point);
        CalcPointMileage(track, point, distanceMileage);
        CFileGPS::AddPoint(track, &point);
    }

    // The error_code overloads report failure through ec instead of throwing.
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(outDir, ec).string();
    CFileGPS* files = CFileGPS::GetInstance();
    if (!files->SetTrackFolder(platform::Utf8ToWide(folder), platform::Utf8ToWide(server),
                               platform::Utf8ToWide(user))) {
        lines.push_back("track: no track folder under " + folder);
        return lines;
    }
    // Vehicle 7 saved at Unix time 1700000000 gives vehicle7_1700000000.gps.
    const std::wstring fileName =
        L"vehicle" + std::to_wstring(m_state->vehicleId) + L"_" + std::to_wstring(std::time(nullptr)) + L".gps";
    if (files->SaveTrack(m_state->vehicleId, platform::Utf8ToWide(m_state->vehicleName), fileName, track) != 1) {
        lines.push_back("track: could not save " + platform::WideToUtf8(fileName));
        return lines;
    }
    // The name is joined on directly, which relies on the folder ending in a separator.
    const std::string path = platform::WideToUtf8(files->GetTrackFolder() + fileName);
    lines.push_back("track: " + std::to_string(track.size()) + " positions of " + m_state->deviceId + " saved to " +
                    path + " (" + std::to_string(std::filesystem::file_size(path, ec)) + " bytes, " +
                    std::to_string(track.back()->uiMileage) + " m)");

    // Supplies the points LoadTrack creates, so it must outlive loaded; they are handed back at
    // the end.
    CObjPool<_VehicleTrack_S> pool(64, 1024);
    TrackPointList loaded;
    int vehicleId = 0;
    std::string vehicleName;
    int loadedMileage = 0;
    int firstPlausible = 0;
    int lastPlausible = 0;
    if (files->LoadTrack(fileName, loaded, vehicleId, vehicleName, pool, loadedMileage, firstPlausible,
                         lastPlausible) != 1) {
        lines.push_back("track: could not read back " + path);
        return lines;
    }
    // Compares the number of points and the last point's Gps bytes, not every point. The size test
    // comes first, so the last elements are looked at only when the counts agree.
    const bool same = loaded.size() == track.size() &&
                      std::memcmp(&loaded.back()->Gps, &track.back()->Gps, sizeof(_tagGPSVehicleGps)) == 0;
    lines.push_back("track: read back " + std::to_string(loaded.size()) + " positions of vehicle " +
                    std::to_string(vehicleId) + " (" + vehicleName + ")" +
                    (same ? ", the same as saved" : ", NOT the same as saved"));
    for (_VehicleTrack_S* point : loaded)
        pool.Free(point);
    return lines;
}

} // namespace cli
