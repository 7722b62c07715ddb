#pragma once
// The platform's offline files and offline tasks: files uploaded by MD5 with
// their information record (upload kind 7), listed by 6/72 with its filters;
// one task per device, read (6/74), set (6/76), copied (6/78), deleted
// (6/80) and set for many devices at once (6/86). Thread-safe.
#include "base/offline_records.h"
#include "tools/platform-sim/data_listener.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class DownloadServer;
class Fleet;

class OfflineStore {
public:
    // The script of a kind-7 upload: the file is stored under its digest and
    // listed; nothing for other requests.
    std::optional<DataScript> ScriptFor(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload);

    // 6/72: the counted list of the files of the request's kind, protocol and
    // factory type (device type and extension when not 0), stored within the
    // dates (a year of 0 leaves that side open), whose name or description
    // holds the label (when one is given).
    std::vector<uint8_t> FileListReply(const std::vector<uint8_t>& request) const;
    // 6/74: the device's task and its file (356 bytes), or nothing.
    std::vector<uint8_t> TaskReply(const std::vector<uint8_t>& request) const;
    // 6/76, 6/78, 6/80, 6/86: false (nothing changed) for a request shorter
    // than it announces, an unknown file, or a copy from a device without task.
    bool SetTask(const std::vector<uint8_t>& request);
    bool CopyTask(const std::vector<uint8_t>& request);
    bool DeleteTasks(const std::vector<uint8_t>& request);
    bool SetTaskForMany(const std::vector<uint8_t>& request);

    // Adds a file as it is with a new id; returns the id.
    int32_t AddFile(OflFileEntry entry);
    std::vector<OflFileEntry> Files() const;
    std::optional<OflTaskInfo> TaskOf(const std::string& idno) const;
    // The stored name of an upload: its digest text.
    static std::string StoredName(const OflFileInfo& info);

private:
    std::optional<OflFileEntry> FileById(int32_t id) const; // under m_mutex
    void PutTask(const std::string& idno, OflTaskInfo task); // under m_mutex

    mutable std::mutex m_mutex;
    std::vector<OflFileEntry> m_files;
    std::map<std::string, OflTaskInfo> m_tasks;
    int32_t m_nextFileId = 1;
    int32_t m_nextTaskId = 1;
};

void InstallOfflineDownloads(DownloadServer& downloads, OfflineStore& store);
// The demo's offline files, and a task for the first device.
void AddDemoOfflineFiles(OfflineStore& store, const Fleet& fleet);

} // namespace sim
