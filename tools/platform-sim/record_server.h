#pragma once
// Record search and record download on the loopback server. The device
// search (session kind 2 or 7) and the download (kind 3) arrive as data
// connections (type 3 command 5) and are served through the data listener;
// the server search (type 4 commands 5, 7, 9, 16) arrives on the directory
// port. Every device has scripted recordings, or a default set per day.
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/directory_service.h"
#include "tools/platform-sim/record_files.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class RequestJournal;

// Ways to spoil what the record server sends; take effect for the next
// connections until changed.
struct RecordFaults {
    uint8_t refusal = 0;           // result byte of the connect reply (107: busy)
    bool silent = false;           // read the request, answer nothing
    int64_t closeAfterBytes = -1;  // download: close after this many file bytes
    bool shortItem = false;        // search: the first item frame is cut short
    bool lyingOffset = false;      // download: the first chunk claims an offset far beyond
    uint32_t errorCode = 0;        // an error frame (type 15) instead of the data
    int chunkPauseMs = 0;          // download: a pause before each chunk (a slow link)
};

// What a download request asked for (for the tests).
struct RecordDownloadRecord {
    std::string devId;
    std::string name;
    int32_t resumeOffset = 0;
    uint64_t bytesSent = 0;
};

class RecordServer : public DataResponder, public DirectoryService {
public:
    static constexpr size_t kChunkBytes = 60 * 1024;

    explicit RecordServer(std::string mediaFolder);

    // The recordings of one device (replacing the default set).
    void SetRecordings(const std::string& devId, std::vector<SimRecording> recordings);
    void SetFaults(const RecordFaults& faults);
    // Where searches and downloads are recorded (null: nowhere); set before the server starts.
    void SetJournal(RequestJournal* journal);
    std::vector<RecordDownloadRecord> Downloads() const;
    // The pictures a picture search (file type 1) lists for a device (replacing
    // the default pictures); a merged picture file lists one entry per picture,
    // all of its name, each with its own data offset.
    void SetPictures(const std::string& devId, std::vector<SimRecording> pictures);
    // A file that a media-file notice announced: downloadable, never listed.
    void AddAnnouncedFile(const std::string& devId, SimRecording file);

    // The default set for a device and day: a real recording of the test video
    // (when the media folder has it), then two generated files.
    std::vector<SimRecording> DefaultRecordings(const std::string& devId, int year, int month, int day,
                                                int channel) const;

    bool Serves(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload) const override;
    void Serve(const std::vector<uint8_t>& request, int socket, const std::atomic<bool>& stopping) override;

    bool ServesTcp(const _tagNetHead& head) const override;
    bool ServeTcp(const _tagNetHead& head, const std::vector<uint8_t>& payload, TcpReplyChannel& channel) override;

private:
    // pictures: a picture search.
    std::vector<SimRecording> Recordings(const std::string& devId, int year, int month, int day, int channel,
                                         bool pictures = false) const;
    // By name and, for the pictures of a merged file, data offset.
    bool FindRecording(const std::string& devId, const std::string& name, int32_t baseOffset,
                       SimRecording& out) const;
    bool FindPicture(const std::string& devId, const std::string& name, int32_t baseOffset, SimRecording& out) const;
    void ServeDeviceSearch(const std::vector<uint8_t>& request, int socket, const RecordFaults& faults);
    // False when the connection is to close at once (a fault).
    bool ServeDownload(const std::vector<uint8_t>& request, int socket, const std::atomic<bool>& stopping,
                       const RecordFaults& faults);

    // A finished search in the journal.
    void NoteSearch(const char* source, const std::string& devId, int year, int month, int day, int channel,
                    bool pictures, size_t files);

    std::string m_mediaFolder;
    std::atomic<RequestJournal*> m_journal{nullptr};
    mutable std::mutex m_lock;
    std::map<std::string, std::vector<SimRecording>> m_recordings;
    RecordFaults m_faults;
    std::vector<RecordDownloadRecord> m_downloads;
    std::map<std::string, std::vector<SimRecording>> m_pictures;
    std::map<std::string, std::vector<SimRecording>> m_announced;
    mutable std::shared_ptr<const std::vector<uint8_t>> m_video; // made on first use
    mutable bool m_videoTried = false;
};

} // namespace sim
