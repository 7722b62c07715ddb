/*
 * Requests a device's status and carries the answer from the library's callback to a window as a
 * posted message. The payload owns the library's message on the way and gives it back through
 * ReleaseStatusAnswer. TakeStatusAnswer then copies out what the window needs.
 */
#include "tarvenor/devices/status/dev_status_request.h"

#include "base/command_records.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/devices/status/dev_status_record.h"

#include <cstring>

namespace dev_status {

namespace {

void ReleaseStatusAnswer(void* message) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message)); }

void OnStatusResult(_tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    // The window travels as a number inside the user pointer, so the callback never touches a
    // window object that may be gone.
    const auto target = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    wnd::Post(target, UM_DEV_STATUS_RESULT, 0, 0, wnd::MessagePayload::Handle(message, &ReleaseStatusAnswer));
}

} // namespace

int RequestStatus(wnd::TargetId target, const std::string& devIdno)
{
    return SVRLINK_MCReadDevStatus(devIdno.c_str(), reinterpret_cast<void*>(static_cast<uintptr_t>(target)),
                                   &OnStatusResult);
}

std::optional<StatusAnswer> TakeStatusAnswer(wnd::MessagePayload& payload)
{
    const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    if (!message)
        return std::nullopt;
    StatusAnswer answer;
    answer.result = message->nResult;
    if (const auto* idno = reinterpret_cast<const char*>(message->nValue[0]))
        answer.devIdno.assign(idno, strnlen(idno, 32));
    if (answer.result == 0)
        answer.info = DecodeDevStatus(reinterpret_cast<const void*>(message->nValue[1]), kMngCmdStatusBytes);
    // Only now may the message go: the IDNO and the status block were read through pointers it
    // holds.
    payload.Reset();
    return answer;
}

} // namespace dev_status
