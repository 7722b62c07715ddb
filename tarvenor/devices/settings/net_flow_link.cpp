// The data-flow commands, posting their answers.
#include "tarvenor/devices/settings/net_flow_link.h"

#include "base/device_setting_records.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_command.h"

namespace net_flow_link {

namespace {

// The user value carries the target, the message and a tag, never a window.
void* FlowUser(wnd::TargetId target, uint32_t msg, uint16_t tag = 0)
{
    // Packs the target into bits 0 to 31, the message into 32 to 47 and the tag into 48 to 63:
    // target 7, message 0x0501 and tag 2 give 0x0002050100000007. This needs 64-bit pointers, as a
    // narrower one would lose the message and the tag.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint64_t>(target) |
                                                          (static_cast<uint64_t>(msg & 0xFFFFu) << 32) |
                                                          (static_cast<uint64_t>(tag) << 48)));
}

void OnFlowResult(_tagMngCmdMsg* message, void* user)
{
    // Undoes the packing of FlowUser; both must change together. The tag arrives as the LPARAM.
    const auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(user));
    // From here the payload owns the message and releases it unless a receiver takes it out.
    wnd::MessagePayload payload = wnd::MessagePayload::Handle(
        message, [](void* handle) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(handle)); });
    // A refused post leaves the payload here, which releases the message.
    wnd::Post(static_cast<wnd::TargetId>(value & 0xFFFFFFFFu), static_cast<uint32_t>((value >> 32) & 0xFFFFu), 0,
              static_cast<LPARAM>(value >> 48), std::move(payload));
}

} // namespace

int Read(const std::string& idno, wnd::TargetId target, uint32_t msg, void** handle, uint16_t tag)
{
    // The tag lets a receiver tell several reads apart; the other commands send 0.
    return SVRLINK_MCReadNetFlowStatistics(idno.c_str(), FlowUser(target, msg, tag), &OnFlowResult, handle);
}

int Set(const std::string& idno, const _tagNetFlowParam& flow, wnd::TargetId target, uint32_t msg, void** handle)
{
    return SVRLINK_MCSetNetFlowParam(idno.c_str(), &flow, FlowUser(target, msg), &OnFlowResult, handle);
}

int Clear(const std::string& idno, wnd::TargetId target, uint32_t msg, void** handle)
{
    return SVRLINK_MCClearNetFlowStatistics(idno.c_str(), FlowUser(target, msg), &OnFlowResult, handle);
}

int Adjust(const std::string& idno, int32_t monthUsed, wnd::TargetId target, uint32_t msg, void** handle)
{
    return SVRLINK_MCAdjustNetFlowStatistics(idno.c_str(), monthUsed, FlowUser(target, msg), &OnFlowResult, handle);
}

// Only a cast: whoever took the handle out of the payload still has to call ReleaseMessage.
_tagMngCmdMsg* TakeMessage(void* payloadHandle) { return static_cast<_tagMngCmdMsg*>(payloadHandle); }

void ReleaseMessage(_tagMngCmdMsg* message)
{
    if (message != nullptr)
        SVRLINK_MCReleaseMsg(message);
}

void ReleaseHandle(void*& handle)
{
    // Setting the caller's variable to null makes a second call harmless.
    if (handle != nullptr) {
        SVRLINK_MCReleaseHandle(handle);
        handle = nullptr;
    }
}

} // namespace net_flow_link
