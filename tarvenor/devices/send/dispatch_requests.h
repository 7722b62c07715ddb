#pragma once
// The dispatch command's trip through the server library: the request goes
// out with the window's target and its own request number as user value; the
// library's callback only posts the result message, owned by the payload, to
// that target (UM_DISPATCH_ANSWER, lParam the request number). A result that
// reaches no window goes back to the library with the payload.
#include "base/devadmin_records.h"
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dispatch {

// The library's return code: 0 queued.
int SendRequest(wnd::TargetId target, uint32_t request, const std::string& devIdno,
                const _tagDispatchCommand& command);

struct Answer {
    uint32_t request = 0;
    int result = -1;        // 0 success
    std::string dispatchId; // of the record sent
};

// Reads a posted answer and releases its message; none when the payload holds none.
std::optional<Answer> TakeAnswer(uint32_t request, wnd::MessagePayload& payload);

} // namespace dispatch
