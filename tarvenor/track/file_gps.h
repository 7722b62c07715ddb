#pragma once
// Local track files (*.gps): a vehicle's track kept on disk so that it can be
// played back without the server. One process-wide object knows the track
// folder <application data>/GPSData/<server>-<user>/ and names, lists, writes,
// reads and deletes the files in it. File names are relative to the folder
// and must be single names (no separator, no "." or "..", no control
// character); any other name is refused. A track file is never overwritten.
// Main thread only.
#include "base/obj_pool.h"
#include "controls/skin/static_object.h"
#include "tarvenor/fleet/geo/track_point_list.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CListCtrl;
class CTrackFileStream;

// One listed track file.
struct TrackFileEntry {
    std::wstring fileName;
    std::wstring writeTime; // local time, FormatFileTime
    int vehicleId = 0;
};

class CFileGPS : public CStaticObject<CFileGPS> {
public:
    CFileGPS() = default;
    virtual ~CFileGPS() = default;

    // The folder of the logged-in operator: the application-data folder, the
    // directory server as entered and the login user. Made with every missing
    // parent. False, with no folder set, when the server or user is not a
    // single safe name or the folder cannot be made.
    bool SetTrackFolder();
    bool SetTrackFolder(const std::wstring& appDataPath, const std::wstring& server, const std::wstring& user);
    // Ends with '/'; empty until a folder was set.
    const std::wstring& GetTrackFolder() const { return m_folder; }

    // True when the file opens and begins with a whole, recognised head; its
    // vehicle id then goes to vehicleId.
    bool CheckTrackFile(const std::wstring& fileName, int& vehicleId);
    // True when the file was removed.
    bool DeleteTrackFile(const std::wstring& fileName);

    // Every "*.gps" file of the folder that passes CheckTrackFile, by name;
    // with knownOnly only those whose head names a device isKnown accepts.
    std::vector<TrackFileEntry> CollectTrackFiles(bool knownOnly, const std::function<bool(int)>& isKnown);
    // Appends a row per file to list: column 0 the file name, 1 its last-write
    // time; with knownOnly only files of devices in the model.
    void ListTrackFiles(CListCtrl* list, bool knownOnly);

    // Writes the head and every point to a new file. 1 when written; 0 for an
    // empty track, a refused name, an existing file or a failed write (which
    // leaves no file behind).
    int SaveTrack(int vehicleId, const std::wstring& vehicleName, const std::wstring& fileName,
                  const TrackPointList& points);
    // The same file written while its query runs: BeginTrack starts the
    // stream's temporary file for the name (false for a refused name),
    // FinishTrack gives it its head and the name, with the results and
    // refusals of SaveTrack; the stream is dropped when it fails. Nothing,
    // with the stream dropped, when it was not begun for this name in this
    // folder: the caller saves the points with SaveTrack then.
    bool BeginTrack(const std::wstring& fileName, CTrackFileStream& stream);
    std::optional<int> FinishTrack(int vehicleId, const std::wstring& vehicleName, const std::wstring& fileName,
                                   CTrackFileStream& stream);
    // Appends the file's points, taken from pool, to points. 1 after a
    // recognised head, even without points; 0 otherwise.
    int LoadTrack(const std::wstring& fileName, TrackPointList& points, int& vehicleId, std::string& vehicleName,
                  CObjPool<_VehicleTrack_S>& pool, int& distanceMileage, int& firstPlausible, int& lastPlausible);

    static void AddPoint(TrackPointList& points, _VehicleTrack_S* point) { AddTrackPoint(points, point); }
    // "%4d-%02d-%02d %02d:%02d:%02d" of the local time.
    static std::wstring FormatFileTime(time_t time);

private:
    // The file's path as the system takes it; empty when the name is refused
    // or no folder is set.
    std::string PathOf(const std::wstring& fileName) const;

    std::wstring m_folder;
};
