#pragma once
// Reading and writing the action files: records one after another, no
// header. Only whole records count; a shorter trailing part is ignored.
#include "plugin/alarm/libpluginalarm_standard/arm_action_records.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pluginalarm {

// The whole records of bytes, added to held under their first 32-bit value;
// an id already held keeps its record. The number of whole records seen.
size_t DecodeActionRecords(std::string_view bytes, std::map<int32_t, _tagArmActionEx>& held);
size_t DecodeOldActionRecords(std::string_view bytes, std::map<int32_t, _tagArmAction>& held);
// The first record of a default file, when the file holds a whole one.
std::optional<_tagArmActionEx> DecodeDefaultRecord(std::string_view bytes);
std::optional<_tagArmAction> DecodeOldDefaultRecord(std::string_view bytes);

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadActionFile(const std::string& path);
// Replaces the file as a whole (temporary file, then rename), so a failed
// write leaves the earlier file as it was.
bool WriteActionFile(const std::string& path, const std::map<int32_t, _tagArmActionEx>& records);
bool WriteDefaultFile(const std::string& path, const _tagArmActionEx& record);

} // namespace pluginalarm
