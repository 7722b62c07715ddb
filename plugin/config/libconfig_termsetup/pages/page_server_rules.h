#pragma once
// What the server link page decides, apart from its window: the dial-up
// access of the main and the backup server, their addresses, the server
// ports, the read request, the answer's items and the set list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace termsetup {
class TermParamWriter;
}

namespace termsetup {

// The page's text fields, in the page's member order.
enum ServerField : int {
    kSrvMainApn,
    kSrvBackupApn,
    kSrvBackupAddress,
    kSrvBackupUser,
    kSrvBackupPassword,
    kSrvMainAddress,
    kSrvMainUser,
    kSrvMainPassword,
    kSrvTcpPort,
    kSrvUdpPort,
    kSrvFieldCount
};

struct ServerFieldInfo {
    uint32_t paramId;
    int ctrlId;   // the edit
    int maxChars; // the edit's limit, and the most a text value may hold
    int labelId;  // caption of the row's label
};

const ServerFieldInfo& ServerFieldAt(int field);

// The edits that take text (everything but the ports), in the order of the
// page's ASCII-only edits.
inline constexpr ServerField kServerTextEdits[] = {kSrvMainApn,    kSrvMainUser,   kSrvMainPassword,
                                                   kSrvMainAddress, kSrvBackupApn, kSrvBackupUser,
                                                   kSrvBackupPassword, kSrvBackupAddress};

// Language ids of the page's message texts.
inline constexpr int kServerMainAddressLabel = 12144;
inline constexpr int kServerBackupAddressLabel = 12148;
inline constexpr int kServerTcpPortLabel = 12127;
inline constexpr int kServerUdpPortLabel = 12128;
inline constexpr int kServerReasonInvalid = 15000;
inline constexpr int kServerReasonBadHost = 15016;
// "must not be empty": a terminal without a main address loses its platform.
inline constexpr int kServerReasonEmptyMain = 15040;
// A text longer than its parameter takes.
inline constexpr int kServerReasonTooLong = 15041;

struct ServerValues {
    std::array<std::wstring, kSrvFieldCount> texts;
};

const std::vector<uint32_t>& ServerQueryIds();

bool ApplyServerItem(ServerValues& values, uint32_t id, const uint8_t* value, size_t length);

struct ServerFault {
    int ctrlId;
    int labelId;
    int reasonId;
};
std::optional<ServerFault> ValidateServer(const ServerValues& values);
std::wstring ServerFaultText(const ServerFault& fault);

// The set list of a write to the writer: texts when not empty, both
// addresses always, ports when not empty. False (and refusedCtrl set to its
// edit) when a text is longer than its parameter takes.
bool BuildServerSetList(const ServerValues& values, TermParamWriter& writer, int& refusedCtrl);

// Port edits: a balloon when the text is not empty and its number (read as a
// signed 32-bit number) lies outside 0~65535.
bool ServerPortBalloonNeeded(const std::wstring& text);

// True for the password edits, which mask their text.
bool IsServerPasswordEdit(int ctrlId);

} // namespace termsetup
