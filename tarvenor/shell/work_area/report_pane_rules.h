#pragma once
// What the page plug-in pane decides without a window: the start address it
// gives its plug-in by edition, the virtual-key code of a key it passes on,
// and the form of an address fit for a log line.
#include <cstdint>
#include <string>

namespace report_pane_rules {

// The reporting server of edition 19 and the web server of edition 24 run on
// the host the operator logged in to, on these ports.
constexpr int kReportServerPort = 8080;
constexpr int kEdition24WebPort = 8088;

struct AddressInputs {
    bool edition19 = false;
    bool edition24 = false;
    bool edition10 = false;
    std::wstring loginHost;     // the directory server's connection address
    std::wstring webUrlSession; // the web address with session, language and client type
    std::wstring webGis;        // setting 15
    std::wstring dirSession;    // the session the directory server gave
};

struct StartAddress {
    std::wstring url;
    int flag = 0;
    bool operator==(const StartAddress&) const = default;
};

// Edition 19: the reporting server's forwarding login, flag 0; edition 24:
// the other web server's root, flag 1; edition 10: the WebGIS login page
// with the directory session, flag 0; others: the web address with the
// session, flag 0.
StartAddress ChooseStartAddress(const AddressInputs& inputs);

// The address without its query (which carries the session).
std::wstring LoggableAddress(const std::wstring& url);

// The system's virtual-key code of a toolkit key code; 0 for keys without one.
int32_t VirtualKeyOf(int wxKeyCode);

} // namespace report_pane_rules
