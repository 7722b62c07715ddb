// The user-transparent request holder.
#include "tarvenor/devices/settings/user_transparent_holder.h"

#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_download.h"
#include "tarvenor/devices/settings/dev_rename_rules.h"
#include "tarvenor/devices/settings/small_settings_rules.h"

namespace {

// The user value carries the target, the message and the reply form, so
// that the library thread never touches the holder.
constexpr int kTransparentReplyArrived = 3;
constexpr int kTransparentFailed = 2;

// Bits 0 to 31 hold the target, 32 to 47 the message and 48 the FirstWord flag. Target 5 with
// message 0x40A and FirstWord gives 0x0001040A00000005. OnReply unpacks the same layout, so both
// must change together, and a message number above 0xFFFF would be cut.
void* PackTransparentUser(wnd::TargetId target, uint32_t msg, CUserTransparentHolder::Reply reply)
{
    const uint64_t value = static_cast<uint64_t>(target) | (static_cast<uint64_t>(msg & 0xFFFFu) << 32) |
                           (reply == CUserTransparentHolder::Reply::FirstWord ? (1ull << 48) : 0);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

} // namespace

static_assert(sizeof(void*) >= 8, "the user value packs a target, a message and a flag");

// The values are packed when a request is sent, so a change here affects only later requests; one
// already running answers to its old target.
void CUserTransparentHolder::SetNotify(wnd::TargetId target, uint32_t msg, Reply reply)
{
    m_target = target;
    m_msg = msg;
    m_reply = reply;
}

bool CUserTransparentHolder::Send(int state, int deviceId)
{
    const auto payload = small_settings::BuildStatusPayload(state, deviceId);
    return SendBytes(payload.data(), payload.size());
}

bool CUserTransparentHolder::SendBytes(const void* data, size_t length)
{
    Close();
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_OpenUserTransparent(&handle) != 0 || handle == nullptr)
        return false;
    m_handle = handle;
    // The callback and the data are set before the start, so that an answer cannot arrive with no
    // one registered for it.
    SVRLINK_RegUserTransparentCB(handle, PackTransparentUser(m_target, m_msg, m_reply), &OnReply);
    SVRLINK_SetUserTransData(handle, data, static_cast<int>(length));
    SVRLINK_StartUserTransparent(handle);
    return true;
}

void CUserTransparentHolder::Close()
{
    if (m_handle == nullptr)
        return;
    // Stopped before it is closed; clearing the handle then makes a repeated Close harmless.
    SVRLINK_StopUserTransparent(m_handle);
    SVRLINK_CloseUserTransparent(m_handle);
    m_handle = nullptr;
}

void CUserTransparentHolder::OnReply(int kind, const void* buffer, int length, void* user)
{
    const auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(user));
    const auto target = static_cast<wnd::TargetId>(value & 0xFFFFFFFFu);
    const auto msg = static_cast<uint32_t>((value >> 32) & 0xFFFFu);
    if ((value >> 48) & 1u) {
        int32_t result = 0;
        // A reply that ReadResult cannot read posts nothing, so in this form the target may get no
        // message at all.
        if (rename_rules::ReadResult(buffer, length, result))
            wnd::Post(target, msg, static_cast<WPARAM>(static_cast<uint32_t>(result)), 0);
        return;
    }
    if (kind == kTransparentReplyArrived)
        wnd::Post(target, msg, 0, 0);
    else if (kind == kTransparentFailed)
        wnd::Post(target, msg, 1, 0);
}
