#pragma once
// The file server's side of uploads and device transfer requests, on top of
// the data listener's scripts: the upload result frame (type 18), ready-made
// scripts, and reading back what the client sent.
#include "base/transfer_records.h"
#include "tools/platform-sim/data_listener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// A type-18 frame with the 268-byte result block (payloadBytes < 268 cuts
// it short: a frame that lies about what it holds).
std::vector<uint8_t> MakeUploadResultFrame(int32_t result, const std::string& storedName, uint32_t fileId,
                                           size_t payloadBytes = sizeof(_tagUploadResult));

// Resumes at offset, waits for the client's end frame, then answers with the
// result block.
DataScript UploadScript(int32_t result, const std::string& storedName, uint32_t fileId, uint32_t resumeOffset = 0);

// Waits for the client's end frame, then sends progress (total, done) and
// the device's result code.
DataScript DeviceTransferScript(uint32_t code, uint32_t total = 0, uint32_t done = 0);

// The file bytes of a connection's data records, placed at the offsets the
// records name (word at 8). firstOffset is the smallest offset seen; false
// when the records leave a gap or overlap.
bool UploadedBytes(const DataConnection& connection, std::vector<uint8_t>& bytes, uint32_t& firstOffset);

// The name the file server stores an upload under: the client's file name
// (kinds 6 and 7 carry one) made safe as one part of a local path, else a
// name of its own.
std::string StoredUploadName(const std::vector<uint8_t>& transferParams, uint32_t fileId);

} // namespace sim
