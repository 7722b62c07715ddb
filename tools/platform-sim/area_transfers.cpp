/*
 * Chooses the scripted answer to a connect request that uploads a parameter file or sends a stored
 * file to a device. The first four payload bytes tell the two apart. ScriptFor shares the answer
 * table, the log of sends and the file counter with the other methods under one mutex, while
 * LastUpload works only on the listener's own records.
 */
#include "tools/platform-sim/area_transfers.h"

#include "base/transfer_records.h"
#include "tools/platform-sim/upload_peer.h"

#include <cstring>

namespace sim {

namespace {

// The result byte of a refused connect.
constexpr uint8_t kAreaSendRefused = 107;

// The field may be filled to its full width without a closing zero, so the length is bounded by
// the width.
std::string AreaSendField(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

bool IsAreaSendConnect(uint8_t type, uint16_t command)
{
    return type == kNetTypeData && command == kDataCmdSendConnect;
}

uint32_t AreaTransferKind(const std::vector<uint8_t>& payload)
{
    uint32_t kind = 0;
    if (payload.size() >= sizeof(kind))
        std::memcpy(&kind, payload.data(), sizeof(kind));
    return kind;
}

} // namespace

void AreaTransfers::SetDeviceAnswer(const std::string& idno, DeviceAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Replaces an earlier answer for the device and stays in force for every later send until it
    // is replaced or cleared.
    m_answers[idno] = answer;
}

void AreaTransfers::ClearDeviceAnswers()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers.clear();
}

// File 3 becomes "devparam/3_dev_areas.xml".
std::string AreaTransfers::StoredName(uint32_t fileId)
{
    return "devparam/" + std::to_string(fileId) + "_dev_areas.xml";
}

std::optional<DataScript> AreaTransfers::ScriptFor(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload)
{
    if (!IsAreaSendConnect(type, command))
        return std::nullopt;
    const uint32_t kind = AreaTransferKind(payload);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (kind == kUploadKindParamFile && payload.size() >= sizeof(_tagUploadParamFileParams)) {
        // Taken under the lock, so uploads arriving at the same time get different ids and names.
        // Requests that are too short use up no id.
        const uint32_t id = m_nextFileId++;
        return UploadScript(0, StoredName(id), id);
    }
    if (kind != kTransferKindDevUploadFile || payload.size() < sizeof(_tagDevTransferParams))
        return std::nullopt;
    _tagDevTransferParams params;
    std::memcpy(&params, payload.data(), sizeof(params));
    DeviceSend send;
    send.idno = AreaSendField(params.szDevIDNO, sizeof(params.szDevIDNO));
    send.svrId = params.iSvrID;
    send.fileName = AreaSendField(params.szFileName, sizeof(params.szFileName));
    send.fileKind = params.iFileKind;
    send.devFileName = AreaSendField(params.szDevFileName, sizeof(params.szDevFileName));
    // Logged before the answer is chosen, so refused and silent sends show up in DeviceSends too.
    m_sends.push_back(send);
    const auto found = m_answers.find(send.idno);
    const DeviceAnswer answer = found == m_answers.end() ? DeviceAnswer{} : found->second;
    switch (answer.answer) {
    case Answer::Done:
        return DeviceTransferScript(0, 4, 2);
    case Answer::Error:
        return DeviceTransferScript(answer.code);
    case Answer::Refuse: {
        DataScript script;
        script.result = kAreaSendRefused;
        script.closeAfterSteps = true;
        return script;
    }
    case Answer::Silent: {
        DataScript script; // answers the connect, then says nothing more
        return script;
    }
    }
    // Each named answer returns above; this is reached only for a value outside the enum.
    return std::nullopt;
}

std::vector<AreaTransfers::DeviceSend> AreaTransfers::DeviceSends() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sends;
}

// Searches from the newest connection back, and the first parameter-file upload found decides
// alone: if it is incomplete the result is false, even when an older one arrived whole.
bool AreaTransfers::LastUpload(const DataListener& data, std::vector<uint8_t>& bytes)
{
    const std::vector<DataConnection> connections = data.Connections();
    for (auto it = connections.rbegin(); it != connections.rend(); ++it) {
        if (!IsAreaSendConnect(it->type, it->command) || AreaTransferKind(it->payload) != kUploadKindParamFile)
            continue;
        uint32_t first = 0;
        return it->Count(kStreamFrameEnd) > 0 && UploadedBytes(*it, bytes, first) && first == 0;
    }
    return false;
}

} // namespace sim
