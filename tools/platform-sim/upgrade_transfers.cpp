/*
 * Picks the scripted reply to each data connection that uploads a file or starts a device upgrade,
 * and keeps a record of what arrived. ScriptFor reads the kind at the front of the payload, logs
 * the upload or session, then builds the reply from the result or device answer set beforehand.
 * One mutex guards the settings, both logs and the file id counter, so tests can change answers
 * and read logs while requests come in.
 */
#include "tools/platform-sim/upgrade_transfers.h"

#include "base/transfer_records.h"
#include "tools/platform-sim/upload_peer.h"

#include <cstring>

namespace sim {

namespace {

// The result byte of a refused connect: the device is not online.
constexpr uint8_t kUpgradeDeviceOffline = 107;

// The length is bounded by the field's width, so a text that fills it without a terminating zero
// is still read correctly.
std::string UpgradeField(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// A payload too short to hold a kind reads as 0.
uint32_t UpgradeTransferKind(const std::vector<uint8_t>& payload)
{
    uint32_t kind = 0;
    if (payload.size() >= sizeof(kind))
        std::memcpy(&kind, payload.data(), sizeof(kind));
    return kind;
}

} // namespace

// Replaces an earlier answer for the device and applies to sessions that arrive afterwards.
void UpgradeTransfers::SetDeviceAnswer(const std::string& idno, DeviceAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers[idno] = answer;
}

void UpgradeTransfers::ClearDeviceAnswers()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers.clear();
}

void UpgradeTransfers::SetUploadResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_uploadResult = result;
}

std::string UpgradeTransfers::StoredName(uint32_t fileId)
{
    return "upgrade/" + std::to_string(fileId) + "_upgrade.bin";
}

// Each branch checks the size of its own record before copying it, so a truncated request gets no
// script and leaves no entry.
std::optional<DataScript> UpgradeTransfers::ScriptFor(uint8_t type, uint16_t command,
                                                      const std::vector<uint8_t>& payload)
{
    if (type != kNetTypeData || command != kDataCmdSendConnect)
        return std::nullopt;
    const uint32_t kind = UpgradeTransferKind(payload);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (kind == kUploadKindUpgradeFile && payload.size() >= sizeof(_tagUploadUpgradeParams)) {
        _tagUploadUpgradeParams params;
        std::memcpy(&params, payload.data(), sizeof(params));
        Upload upload;
        // Both kinds of upload draw from this counter, so an id is not reused between them. The
        // upload is logged even when the result set is a refusal.
        upload.fileId = m_nextFileId++;
        upload.storedName = StoredName(upload.fileId);
        upload.version = UpgradeField(params.info.szName, sizeof(params.info.szName));
        upload.fileSize = params.info.iFileSize;
        m_uploads.push_back(upload);
        return UploadScript(m_uploadResult, upload.storedName, upload.fileId);
    }
    if (kind == kUploadKindMd5 && payload.size() >= sizeof(_tagUploadMd5Params)) {
        // A file for the download folder, announced to terminals by a notice.
        _tagUploadMd5Params params;
        std::memcpy(&params, payload.data(), sizeof(params));
        Upload upload;
        upload.fileId = m_nextFileId++;
        upload.storedName = StoredUploadName(payload, upload.fileId);
        upload.fileSize = static_cast<int32_t>(params.uiFileSize);
        m_uploads.push_back(upload);
        return UploadScript(m_uploadResult, upload.storedName, upload.fileId);
    }
    if (kind != kTransferKindUpgradeDevice || payload.size() < sizeof(_tagDevTransferParams))
        return std::nullopt;
    _tagDevTransferParams params;
    std::memcpy(&params, payload.data(), sizeof(params));
    Session session;
    session.idno = UpgradeField(params.szDevIDNO, sizeof(params.szDevIDNO));
    session.svrId = params.iSvrID;
    session.fileName = UpgradeField(params.szFileName, sizeof(params.szFileName));
    session.version = UpgradeField(params.upgrade.szName, sizeof(params.upgrade.szName));
    session.fileKind = params.upgrade.iFileType;
    session.fileSize = params.upgrade.iFileSize;
    // Logged before the answer is chosen, so refused and silent sessions show up too.
    m_sessions.push_back(session);
    const auto found = m_answers.find(session.idno);
    // A device with no answer set gets the default, Done.
    const DeviceAnswer answer = found == m_answers.end() ? DeviceAnswer{} : found->second;
    switch (answer.answer) {
    case Answer::Done:
        return DeviceTransferScript(0, 4, 2);
    case Answer::Error:
        return DeviceTransferScript(answer.code);
    case Answer::Offline: {
        DataScript script;
        script.result = kUpgradeDeviceOffline;
        script.closeAfterSteps = true;
        return script;
    }
    case Answer::Silent:
        return DataScript{};
    }
    return std::nullopt;
}

// Returns a copy made under the lock, so the caller can go through it while new sessions arrive.
std::vector<UpgradeTransfers::Session> UpgradeTransfers::Sessions() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sessions;
}

std::vector<UpgradeTransfers::Upload> UpgradeTransfers::Uploads() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_uploads;
}

} // namespace sim
