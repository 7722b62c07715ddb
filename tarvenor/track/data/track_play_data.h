#pragma once
// The one track the track page shows: its points (from the track query or a
// local track file), their drift flags and mileage, the playback position,
// the drawing of the line, markers and gap bridges on the track map
// (libmapview's MAP_TK*), the texts of the point and gap lists and the gap
// analysis.
//
// Threads: TakePoint, AddPoint and the query-device operations run on the
// query thread; everything else on the main thread. The point list, the
// per-device lists and the device entries are guarded by the points lock.
// Points go back to the pool only in Clear, so a point pointer read on the
// main thread stays valid until the next Clear.
#include "base/mutex_lock.h"
#include "base/obj_pool.h"
#include "base/track_records.h"
#include "controls/base/system_time.h"
#include "controls/window/target_registry.h"
#include "tarvenor/track/data/track_point_rules.h"
#include "tarvenor/fleet/geo/track_point_list.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTrackFileStream;

class CTrackPlayData {
public:
    enum PlayState { kPlayStopped = 0, kPlayPlaying = 1, kPlayPaused = 2 };
    enum PlayMode { kPlayModeNormal = 0, kPlayModeFast = 1 };

    // Marker kinds of a point (images of the fixed markers, MAP_TrackMarkerKind).
    enum PointKind { kPointNormal = 0, kPointAlarm = 3, kPointParked = 4, kPointStart = 5, kPointEnd = 6 };

    static constexpr int kMovingMarkerId = 1000;
    static constexpr int kMaxGapSegments = 500;
    // To the info pane: show the point (wParam = index).
    static constexpr uint32_t kMsgInfoShowPoint = 0x1602;
    // To the control pane: show the point on the map (wParam = index).
    static constexpr uint32_t kMsgControlShowPoint = 0x1603;

    // One query device and the number of points the query announced for it.
    struct QueryDevice {
        std::string devIdno;
        int points = 0;
    };

    // A gap: indexes of the earlier and the later point.
    struct Gap {
        int earlier = -1;
        int later = -1;
    };

    CTrackPlayData();
    ~CTrackPlayData();
    CTrackPlayData(const CTrackPlayData&) = delete;
    CTrackPlayData& operator=(const CTrackPlayData&) = delete;

    // ---- filling (query thread)

    // A zeroed point from the pool, to be filled and handed to AddPoint.
    _VehicleTrack_S* TakePoint();
    // Appends a point of TakePoint: index, time, device lists, drift test,
    // mileage and address queueing. Null is ignored.
    void AddPoint(_VehicleTrack_S* point);

    // Query devices (generation-7 servers): emptied when a device-count
    // record arrives, then filled from it.
    void ClearQueryDevices();
    void AddQueryDevice(const std::string& devIdno, int points);
    void SetMainDevice(const std::string& devIdno);
    std::string GetMainDevice() const;
    std::vector<QueryDevice> GetQueryDevices() const;
    int GetQueryDeviceCount() const;
    // Whether the device is one of the query devices.
    bool HasDevice(const std::string& devIdno) const;

    // ---- reading (main thread)

    int GetPointCount();
    // Null for an index outside 0..count-1.
    _VehicleTrack_S* GetPoint(int index);
    // A copy of the point list (the pointers stay valid until Clear).
    TrackPointList GetPoints();
    // Number of per-device lists (devices that delivered points).
    int GetDeviceListCount();
    CMutexLock& PointsLock() { return m_pointsLock; }

    // ---- query setup

    // Stores the vehicle and its device count (vehicle int property 12).
    void SetVehicle(int vehicleId);
    int GetVehicleId() const { return m_vehicleId; }
    int GetVehicleDevCount() const { return m_vehicleDevCount; }
    void SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end);
    const SYSTEMTIME& GetBeginTime() const { return m_begin; }
    const SYSTEMTIME& GetEndTime() const { return m_end; }
    // Map type (setting 9) and geocoder map type (setting 203).
    void ReadMapTypes();
    void SetMapTypes(int mapType, int geocoderMapType);
    int GetMapType() const { return m_mapType; }
    int GetGeocoderMapType() const { return m_geocoderMapType; }
    void SetFileName(const std::wstring& fileName) { m_fileName = fileName; }
    const std::wstring& GetFileName() const { return m_fileName; }

    // ---- playback state

    // While playing, an index beyond the point count is cut to the count.
    void SetCurrentIndex(int index);
    int GetCurrentIndex() const { return m_currentIndex; }
    void SetPlayState(int state) { m_playState = state; }
    int GetPlayState() const { return m_playState; }
    void SetPlayMode(int mode) { m_playMode = mode; }
    int GetPlayMode() const { return m_playMode; }
    // A marker of its own for every played point (the control pane's time option).
    void SetPointMarkers(bool on) { m_pointMarkers = on; }
    bool GetPointMarkers() const { return m_pointMarkers; }

    // Written by AddPoint on the query thread: read under the points lock.
    int GetFirstPlausibleIndex() const { return Locked(m_firstPlausible); }
    int GetLastPlausibleIndex() const { return Locked(m_lastPlausible); }
    int IsDistanceMileage() const { return Locked(m_distanceMileage); }
    int GetDrawCursor() const { return m_drawCursor; }

    // ---- map drawing (main thread)

    // Where the track map's handle comes from (the track page's map pane);
    // 0 or no provider: no track is created and drawing does nothing.
    void SetMapProvider(std::function<long()> provider) { m_mapProvider = std::move(provider); }
    long GetMapTrack() const { return m_mapTrack; }
    // Handle of a gap segment track, 0 when none.
    long GetGapSegmentTrack(int i) const;
    int GetNextGapSegment() const { return m_nextSegment; }

    void FirstTrack();
    void DeleteMapTracks();
    void DrawUpTo();
    void Step();
    void ShowPointMarker(int index);

    // ---- lifecycle

    // Also drops a track file still being written.
    void Clear();
    // Starts writing the track file under the stored file name while the
    // query adds its points (CFileGPS::BeginTrack); main thread, before the
    // query starts.
    void BeginFileWhileQuerying();
    // Drops the track file being written (the query failed or was stopped).
    void DropFileBeingWritten();
    // CFileGPS::SaveTrack of the points under the stored file name; a file
    // written while querying gets its head and name instead, and holds the
    // same bytes.
    int SaveToFile();
    // CFileGPS::LoadTrack into this track; name gets the file's vehicle name.
    int LoadFromFile(const std::wstring& fileName, std::wstring& name);

    // ---- gaps

    void AnalyseGaps(int seconds);
    int GetGapCount() const { return static_cast<int>(m_gaps.size()); }
    const std::vector<Gap>& GetGaps() const { return m_gaps; }
    // Posts 0x1602 to the info pane and 0x1603 to the control pane with the
    // gap's earlier index; 0 for a row out of range, else 1.
    int SelectGap(int row);

    // ---- texts

    std::wstring GetPointText(int row, int column);
    std::wstring GetGapText(int row, int column);
    std::wstring GetTotalMileageText();
    std::wstring GetAddressText(const _tagGPSVehicleGps& gps, const _tagGPSVehicleGps& raw);

    // Target ids of the info pane (0x1602) and the control pane (0x1603).
    void SetPaneTargets(wnd::TargetId infoPane, wnd::TargetId controlPane)
    {
        m_infoPane = infoPane;
        m_controlPane = controlPane;
    }
    wnd::TargetId GetInfoPaneTarget() const { return m_infoPane; }
    wnd::TargetId GetControlPaneTarget() const { return m_controlPane; }

    // Setting reader (id -> integer); the default reads the client settings.
    void SetSettingReader(std::function<int(int)> reader) { m_settingReader = std::move(reader); }
    // Whether the server is of generation 6 (no device entries); the default
    // asks the server version.
    void SetGeneration6Check(std::function<bool()> check) { m_isGeneration6 = std::move(check); }

private:
    struct DeviceEntry {
        std::string devIdno;
        _tagGPSVehicleGps gps{};
        int32_t time = 0;
    };

    int Locked(const int& value) const
    {
        CAutoLock lock(&m_pointsLock);
        return value;
    }
    int Setting(int id) const;
    bool IsGeneration6() const;
    long MapHandle() const;
    // Reference point of a point (drift and mileage), under the points lock.
    const _VehicleTrack_S* FindReferencePoint(const _VehicleTrack_S* point) const;
    bool IsDrawDevicePoint(int index);
    int PointKind(const _VehicleTrack_S& point) const;
    void UpdateMarker(int markerId, const _VehicleTrack_S& point, int kind);
    void DrawMarker(const _VehicleTrack_S& point, int kind);
    void QueueAddress(const _VehicleTrack_S& point);
    // After a load, under the points lock.
    void RestoreLoadedDecisions();

    CObjPool<_VehicleTrack_S> m_pool;
    mutable CMutexLock m_pointsLock;
    // Fed by AddPoint in list order while open.
    std::unique_ptr<CTrackFileStream> m_fileWhileQuerying;
    TrackPointList m_points;
    std::map<std::string, TrackPointList> m_deviceLists;
    std::vector<DeviceEntry> m_deviceEntries;
    std::vector<QueryDevice> m_queryDevices;
    std::string m_mainDevice;

    int m_vehicleId = 0;
    int m_vehicleDevCount = 0;
    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};
    std::wstring m_fileName;

    std::vector<Gap> m_gaps;

    int m_distanceMileage = 0;
    int m_mileageModeDecided = 0;
    int m_firstPlausible = -1;
    int m_lastPlausible = -1;

    DeviceSwitchFilter m_deviceFilter;

    int m_drawCursor = 0;
    int m_currentIndex = 0;
    long m_mapTrack = 0;
    long m_segments[kMaxGapSegments] = {};
    int m_nextSegment = 0;
    long m_segmentMapOwner = 0;

    int m_playState = kPlayStopped;
    int m_playMode = kPlayModeNormal;
    bool m_pointMarkers = false;
    int m_mapType = 0;
    int m_geocoderMapType = 0;
    // What the map types give, worked out when they are read, not per point
    // (the answer reads the language setting from its file).
    bool m_mapSystemsKnown = false;
    int m_mapGpsType = 0;        // the system m_mapType draws in
    bool m_sameMapSystem = true; // m_mapType and m_geocoderMapType draw in one system
    void DeriveMapSystems();

    wnd::TargetId m_infoPane = wnd::kNoTarget;
    wnd::TargetId m_controlPane = wnd::kNoTarget;
    std::function<long()> m_mapProvider;
    std::function<int(int)> m_settingReader;
    std::function<bool()> m_isGeneration6;
};

// The process-wide track.
CTrackPlayData& GetTrackPlayData();
