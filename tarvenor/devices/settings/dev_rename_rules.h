#pragma once
// What the vehicle rename window decides: the checks of a new name, the
// 128-byte request it hands to the user-transparent channel, the label text
// by server level and how the answer's name goes into the model's field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rename_rules {

constexpr size_t kPayloadBytes = 128;
constexpr size_t kNameOffset = 14;
constexpr size_t kMaxNameChars = 20;
constexpr uint32_t kRenameResultMessage = 0x1651;   // to the dialog: wParam = the server's result
constexpr uint32_t kVehicleNameChanged = 0x1651;    // to the device pane: lParam = vehicle id

using Payload = std::array<uint8_t, kPayloadBytes>;

// The label beside the names: "vehicle" on a V7 server, else the older text.
int NameLabelTextId(bool serverV7);

// The text id of the first failing check (0: send). nameTaken: a vehicle of
// that UTF-8 name exists.
int CheckNewName(const std::wstring& newName, const std::wstring& currentName, bool nameTaken);

// "@RENAMEV7" or "@RENAMEV6", a 0, the vehicle id (i32) at 10, the UTF-8
// name at 14, zero filler. A name that does not fit leaves nothing.
bool BuildPayload(bool serverV7, int32_t vehicleId, const std::string& utf8Name, Payload& out);

// The first 31 bytes of the model's 32-byte name field take the name, cut
// at 31 bytes and padded with zeros; the last byte stays as it was.
void StoreName(char (&field)[32], const std::string& utf8Name);

// The server's result at the start of a reply; nothing for an empty reply
// (the failure notice).
bool ReadResult(const void* data, int length, int32_t& result);

} // namespace rename_rules
