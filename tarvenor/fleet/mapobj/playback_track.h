#pragma once
// The playback track: while a recording plays, its positions grow a track
// line on the record playback map, with one moving marker showing the
// vehicle's name, speed, status and time. One process-wide object, main
// thread only. What it draws goes through a backend (the map component's
// track calls and the fleet model), so the decisions are tested without a
// map.
#include "base/playback_records.h"
#include "controls/window/message_payload.h"
#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _tagGPSVehicleGps;

namespace playback_track {

// The record playback window's message for one position (its handler calls
// OnGpsMessage while the window has a map).
constexpr uint32_t UM_PLAYBACK_GPS = 0x165F;
// The moving vehicle's marker on the track.
constexpr int kVehicleMarkerId = 1000;
// Marker icon when the device belongs to no vehicle.
constexpr int kDefaultIcon = 1;

enum TextId : int32_t {
    kTextTime = 16112,
    kTextSpeed = 20007,
};

// What UM_PLAYBACK_GPS carries: the record's bytes as the recording holds
// them and its time in microseconds since 1970-01-01 UTC.
struct GpsPoint {
    std::vector<uint8_t> record;
    uint64_t microseconds = 0;
};

// The vehicle a device belongs to, as the marker shows it.
struct VehicleLook {
    int icon = kDefaultIcon;
    std::wstring name;
};

// The texts of one marker update.
struct MarkerUpdate {
    std::wstring name, longitude, latitude, status, speed, time;
    int direction = 0;
    bool operator==(const MarkerUpdate&) const = default;
};

// What the track draws with: the map's track calls (0 success) and the
// model's answers.
class IBackend {
public:
    virtual ~IBackend() = default;
    virtual int InsertTrack(long map, long* track) = 0;
    virtual int InsertMarker(long track, int markerId, int icon) = 0;
    virtual int SelectMarker(long track, int markerId) = 0;
    virtual int PushPoint(long track, const std::wstring& longitude, const std::wstring& latitude) = 0;
    virtual int DrawPoint(long track) = 0;
    virtual int UpdateMarker(long track, int markerId, const MarkerUpdate& marker) = 0;
    virtual int DeleteTrack(long track) = 0;
    // The vehicle owning the device number, none when no vehicle has it.
    virtual std::optional<VehicleLook> FindVehicle(const std::string& deviceIdno) = 0;
    // Converts the position in place for the current map.
    virtual void ConvertForMap(const std::string& deviceIdno, _tagGPSVehicleGps& gps) = 0;
};

// The backend of the program: MAP_TK* and the device and vehicle model.
std::unique_ptr<IBackend> MakeMapBackend();

// Speed in km/h of a record's hundredths in its unit.
double SpeedKmh(uint16_t hundredths, int32_t unit);
// "%04d-%02d-%02d %02d:%02d:%02d" of the whole seconds, as UTC; empty for a
// time no system time holds.
std::wstring TimeText(uint64_t microseconds);

} // namespace playback_track

class CPlaybackTrack {
public:
    explicit CPlaybackTrack(std::unique_ptr<playback_track::IBackend> backend);
    ~CPlaybackTrack();
    CPlaybackTrack(const CPlaybackTrack&) = delete;
    CPlaybackTrack& operator=(const CPlaybackTrack&) = delete;

    // The program's object, drawing on the map component.
    static CPlaybackTrack& GetInstance();

    // The playback map pane's map once loaded; 0 when it is gone.
    void SetMap(long map) { m_map = map; }
    long GetMap() const { return m_map; }
    // The device whose recording plays; the number keeps at most 31 bytes.
    void SetDevice(int deviceId, const char* idno);
    int GetDeviceId() const { return m_deviceId; }
    const std::string& GetDeviceIdno() const { return m_deviceIdno; }
    long GetTrack() const { return m_track; }

    void DeleteTrack();
    // Ensures the track, then adds the record's position (a null record or
    // one without a position adds nothing).
    void AddGpsPoint(const _tagPlaybackGps* record, uint64_t microseconds);

    // The handler of UM_PLAYBACK_GPS: takes the payload's GpsPoint and adds
    // it; a record shorter than its layout is refused.
    LRESULT OnGpsMessage(WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload);

private:
    bool EnsureTrack();

    std::unique_ptr<playback_track::IBackend> m_backend;
    long m_map = 0;
    long m_track = 0;
    int m_deviceId = 0;
    std::string m_deviceIdno;
};
