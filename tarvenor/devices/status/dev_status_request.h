#pragma once
// The device status read (2/11) through the server library: the callback
// only posts the result message, owned by the payload, to the window's
// target as UM_DEV_STATUS_RESULT; a result that reaches no window goes back
// to the library with the payload.
#include "base/devadmin_records.h"
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dev_status {

inline constexpr uint32_t UM_DEV_STATUS_RESULT = 0x2500;

// The library's return code: 0 queued.
int RequestStatus(wnd::TargetId target, const std::string& devIdno);

struct StatusAnswer {
    std::string devIdno;                   // the IDNO the request was made for
    int result = -1;                       // 0 success
    std::optional<_tagDevStatusInfo> info; // with a result of 0
};

// Reads a posted answer and releases its message; none when the payload holds none.
std::optional<StatusAnswer> TakeStatusAnswer(wnd::MessagePayload& payload);

} // namespace dev_status
