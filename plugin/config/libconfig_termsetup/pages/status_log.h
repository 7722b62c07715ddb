#pragma once
// The entries of the status pane's log, newest first.
#include <cstdint>
#include <string>

namespace termsetup {

// The page host's status messages (wParam the page id).
enum : uint32_t {
    UM_CFG_SET_START = 0x1400,
    UM_CFG_SET_RESULT = 0x1401, // lParam 1 success, 0 failure
    UM_CFG_GET_START = 0x1402,
    UM_CFG_GET_RESULT = 0x1403, // lParam 1 success, 0 failure
};

// "[hh:mm:ss]\r\n" + text 16600 (get) or 16601 (set) + "[" + caption + "]" +
// text 12050 + "......\r\n\r\n" for a start, or text 15001 / 15002 + "\r\n"
// for a result. Empty for another message.
std::wstring StatusEntry(uint32_t message, intptr_t result, const std::wstring& caption, int hour, int minute,
                         int second);

} // namespace termsetup
