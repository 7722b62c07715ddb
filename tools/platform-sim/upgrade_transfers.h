#pragma once
// The file server's side of device upgrades: upgrade files uploaded to the
// server are stored under names and ids of their own, and each upgrade
// session for a device is answered as set for that device: progress then
// done, an error code (2 or another), a refused connection (the device is
// offline) or silence. Every session is recorded.
#include "tools/platform-sim/data_listener.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class UpgradeTransfers {
public:
    enum class Answer { Done, Error, Offline, Silent };
    struct DeviceAnswer {
        Answer answer = Answer::Done;
        uint32_t code = 0; // Error
    };
    // An upgrade session as it arrived.
    struct Session {
        std::string idno;
        int32_t svrId = 0;
        std::string fileName;
        std::string version; // the upgrade file information's text
        int32_t fileKind = 0;
        int32_t fileSize = 0;
    };
    // An upgrade file upload as it arrived.
    struct Upload {
        uint32_t fileId = 0;
        std::string storedName;
        std::string version;
        int32_t fileSize = 0;
    };

    void SetDeviceAnswer(const std::string& idno, DeviceAnswer answer);
    void ClearDeviceAnswers();
    // The result code of the next upgrade file uploads (0 stores them).
    void SetUploadResult(int32_t result);

    // The script of an upgrade file upload or an upgrade session; nothing
    // for other requests.
    std::optional<DataScript> ScriptFor(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload);

    std::vector<Session> Sessions() const;
    std::vector<Upload> Uploads() const;
    // The stored name of the n-th upgrade file upload (1, 2, ...).
    static std::string StoredName(uint32_t fileId);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, DeviceAnswer> m_answers;
    std::vector<Session> m_sessions;
    std::vector<Upload> m_uploads;
    int32_t m_uploadResult = 0;
    uint32_t m_nextFileId = 1;
};

} // namespace sim
