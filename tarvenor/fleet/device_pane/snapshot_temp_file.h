#pragma once
// The motion-detection command's snapshot file: a new temporary file in a
// private folder (mkdtemp) made by mkstemps as "Pelquinbmp??????.jpg", with
// the vehicle and channel it is for. The file and its folder go with the object.
#include <memory>
#include <string>

namespace devcmd {

class CSnapshotTempFile {
public:
    // Null when the folder or the file could not be made.
    static std::unique_ptr<CSnapshotTempFile> Create(const std::string& tempRoot, int vehicleId, int channel);
    ~CSnapshotTempFile();
    CSnapshotTempFile(const CSnapshotTempFile&) = delete;
    CSnapshotTempFile& operator=(const CSnapshotTempFile&) = delete;

    const std::string& GetPath() const { return m_path; }
    int GetVehicleId() const { return m_vehicleId; }
    int GetChannel() const { return m_channel; }

private:
    CSnapshotTempFile(std::string folder, std::string path, int vehicleId, int channel);

    std::string m_folder;
    std::string m_path;
    int m_vehicleId;
    int m_channel;
};

// The longest path the file may have (the system's path limit less one).
constexpr size_t kMaxSnapshotPath = 259;

} // namespace devcmd
