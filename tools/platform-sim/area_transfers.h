#pragma once
// The file server's side of the area upload: device parameter files are
// stored (their bytes stay in the listener's records), and each request to
// hand a stored file to a device is answered as set for that device:
// progress then done, an error code, a refused connection or silence.
#include "tools/platform-sim/data_listener.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class AreaTransfers {
public:
    enum class Answer { Done, Error, Refuse, Silent };
    struct DeviceAnswer {
        Answer answer = Answer::Done;
        uint32_t code = 0; // Error
    };
    // A request to hand a stored file to a device, as it arrived.
    struct DeviceSend {
        std::string idno;
        int32_t svrId = 0;
        std::string fileName;
        int32_t fileKind = 0;
        std::string devFileName;
    };

    // The answer to the next sends to a device (default: progress, then done).
    void SetDeviceAnswer(const std::string& idno, DeviceAnswer answer);
    void ClearDeviceAnswers();

    // The script of a parameter-file upload or a device send; nothing for
    // other requests.
    std::optional<DataScript> ScriptFor(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload);

    std::vector<DeviceSend> DeviceSends() const;
    // The stored name of the n-th parameter-file upload (1, 2, ...).
    static std::string StoredName(uint32_t fileId);
    // The bytes of the last parameter-file upload the listener recorded;
    // false when none arrived whole.
    static bool LastUpload(const DataListener& data, std::vector<uint8_t>& bytes);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, DeviceAnswer> m_answers;
    std::vector<DeviceSend> m_sends;
    uint32_t m_nextFileId = 1;
};

} // namespace sim
