/*
 * Carries a dispatch command to the server library and its result back to the window that asked.
 * SendRequest packs the window's target and the request number into the single user value the
 * library hands back. The callback unpacks them and posts the result message without touching any
 * window, and the receiving window passes the payload to TakeAnswer, which copies what it needs
 * and releases the message. No state is kept here, so matching an answer to its vehicle is left to
 * the caller's request numbers.
 */
#include "tarvenor/devices/send/dispatch_requests.h"

#include "base/command_records.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/devices/send/dispatch_rules.h"

namespace dispatch {

namespace {

static_assert(sizeof(uintptr_t) >= 8, "the user value carries a target and a request number");

void ReleaseDispatchAnswer(void* message) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message)); }

void OnDispatchResult(_tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    const auto value = reinterpret_cast<uintptr_t>(user);
    const auto target = static_cast<wnd::TargetId>(value >> 32);
    const auto request = static_cast<uint32_t>(value & 0xFFFFFFFFu);
    // The payload owns the message from here on, so the callback must not release it itself.
    wnd::MessagePayload payload = wnd::MessagePayload::Handle(message, &ReleaseDispatchAnswer);
    wnd::Post(target, UM_DISPATCH_ANSWER, 0, static_cast<LPARAM>(request), std::move(payload));
}

} // namespace

int SendRequest(wnd::TargetId target, uint32_t request, const std::string& devIdno,
                const _tagDispatchCommand& command)
{
    // The target takes the high 32 bits and the request the low 32: target 3 with request 7
    // travels as 0x0000000300000007.
    const uintptr_t user = (static_cast<uintptr_t>(target) << 32) | request;
    return SVRLINK_MCSendDispatchCommand(devIdno.c_str(), &command, reinterpret_cast<void*>(user),
                                         &OnDispatchResult, nullptr);
}

std::optional<Answer> TakeAnswer(uint32_t request, wnd::MessagePayload& payload)
{
    const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    if (!message)
        return std::nullopt;
    Answer answer;
    answer.request = request;
    answer.result = message->nResult;
    // The first value slot is read as a pointer to the command that was sent; when it is null the
    // dispatch id stays empty.
    if (const auto* sent = reinterpret_cast<const _tagDispatchCommand*>(message->nValue[0]))
        answer.dispatchId = DispatchIdOf(*sent);
    // Released only after the result and id are copied, since both are read from the message's
    // memory.
    payload.Reset();
    return answer;
}

} // namespace dispatch
