/*
 * Plays the file server's half of an upload for the simulator. The script builders queue steps on
 * a DataScript: wait for one end frame from the client, then send the answer. After a run,
 * UploadedBytes rebuilds the file from the recorded frames, and StoredUploadName derives the name
 * it would be stored under. Nothing here keeps state between calls.
 */
#include "tools/platform-sim/upload_peer.h"

#include "base/file_name_part.h"

#include <algorithm>
#include <cstring>

namespace sim {

std::vector<uint8_t> MakeUploadResultFrame(int32_t result, const std::string& storedName, uint32_t fileId,
                                           size_t payloadBytes)
{
    _tagUploadResult block{};
    block.iResult = result;
    // The zeroed block ends a shorter name with zeros; a longer one is cut at the field's size.
    std::memcpy(block.szFileName, storedName.data(), std::min(storedName.size(), sizeof(block.szFileName)));
    block.uiFileID = fileId;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    return MakeFrame(kStreamFrameUploadResult,
                     std::vector<uint8_t>(bytes, bytes + std::min(payloadBytes, sizeof(block))));
}

DataScript UploadScript(int32_t result, const std::string& storedName, uint32_t fileId, uint32_t resumeOffset)
{
    DataScript script;
    script.resumeOffset = resumeOffset;
    script.WaitFrames(kStreamFrameEnd, 1).Send(MakeUploadResultFrame(result, storedName, fileId));
    return script;
}

DataScript DeviceTransferScript(uint32_t code, uint32_t total, uint32_t done)
{
    DataScript script;
    script.WaitFrames(kStreamFrameEnd, 1);
    // A total of 0 leaves the progress step out, so the result follows the end frame directly.
    if (total != 0)
        script.Progress(total, done);
    script.Result(code);
    return script;
}

bool UploadedBytes(const DataConnection& connection, std::vector<uint8_t>& bytes, uint32_t& firstOffset)
{
    bytes.clear();
    firstOffset = 0;
    bool first = true;
    uint64_t next = 0;
    for (const DataFrame& frame : connection.frames) {
        if (frame.type != kStreamFrameData)
            continue;
        if (first) {
            firstOffset = frame.word8;
            next = frame.word8;
            first = false;
        }
        // Records must join exactly: after one at 100 with 50 bytes only 150 is accepted, and 140
        // or 160 fails, with the earlier bytes left in the output. No data records at all gives
        // true, no bytes and offset 0.
        if (frame.word8 != next)
            return false;
        bytes.insert(bytes.end(), frame.data.begin(), frame.data.end());
        next += frame.data.size();
    }
    return true;
}

std::string StoredUploadName(const std::vector<uint8_t>& transferParams, uint32_t fileId)
{
    std::string name;
    if (transferParams.size() >= sizeof(_tagUploadMd5Params)) {
        _tagUploadMd5Params params;
        std::memcpy(&params, transferParams.data(), sizeof(params));
        if (params.uiKind == kUploadKindMd5)
            name.assign(params.szFileName, strnlen(params.szFileName, sizeof(params.szFileName)));
    }
    // The client's text must not walk out of the store folder.
    name = FileNamePart(name.c_str());
    // The id prefix keeps nameless uploads apart: file id 7 becomes "7_upload".
    if (name.empty())
        name = "upload";
    return std::to_string(fileId) + "_" + name;
}

} // namespace sim
