#pragma once
// Wire helpers of the loopback server: replies with a command header, record
// appends and fixed-width text fields.
#include "base/net_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sim {

// A text field up to its first 0 or its whole width.
std::string FieldText(const char* field, size_t size);

// Writes text into a fixed field, NUL-padded, cut to N - 1 characters.
template <size_t N>
void CopyText(char (&dest)[N], const std::string& text)
{
    std::memset(dest, 0, N);
    std::memcpy(dest, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

// Appends size bytes of data to out.
void PutRecord(std::vector<uint8_t>& out, const void* data, size_t size);

// A reply of header and payload, echoing the request's type, sequence and
// session, with the given command and result byte.
std::vector<uint8_t> MakeReply(const _tagNetHead& request, uint16_t command, uint8_t result,
                               const void* payload, size_t payloadSize);

// Frames: MakeFrame, MakeRecordFrame and MakeCodeFrame are in data_listener.h.

} // namespace sim
