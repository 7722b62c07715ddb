// The alarm shield request of the linkage grid page.
#include "tarvenor/alarm/linkage/alarm_link_shield.h"

#include "base/command_records.h"
#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/alarm/linkage/alarm_link_rules.h"

#include <cstdint>

namespace alarm_link {

namespace {
void ReleaseShieldMessage(void* message) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message)); }
} // namespace

ShieldRequest::ShieldRequest(wnd::TargetId owner, uint32_t resultMessage)
    : m_owner(owner), m_resultMessage(resultMessage)
{
}

ShieldRequest::~ShieldRequest() { Release(); }

void ShieldRequest::Release()
{
    if (m_handle) {
        SVRLINK_MCReleaseHandle(m_handle);
        m_handle = nullptr;
    }
}

bool ShieldRequest::Send(std::vector<int32_t> types)
{
    // A request still pending is given up: its result would name other types.
    Release();
    m_types = std::move(types);
    // The owner and its message travel in the library's user value.
    static_assert(sizeof(void*) >= sizeof(uint64_t));
    const uint64_t packed = (uint64_t{m_resultMessage} << 32) | m_owner;
    void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(packed));
    SVRLINK_MCHANDLE handle = nullptr;
    const int result = SVRLINK_MCSetUsrAlarmShield(m_types.data(), static_cast<int>(m_types.size()), user,
                                                   &ShieldRequest::Callback, &handle);
    if (result != 0) {
        if (handle)
            SVRLINK_MCReleaseHandle(handle);
        return false;
    }
    m_handle = handle;
    return true;
}

void ShieldRequest::Callback(_tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    const auto packed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(user));
    const auto owner = static_cast<wnd::TargetId>(packed & 0xFFFFFFFFu);
    const auto msg = static_cast<uint32_t>(packed >> 32);
    // A refused post leaves the payload here, which releases the message.
    wnd::Post(owner, msg, reinterpret_cast<WPARAM>(message), 0,
              wnd::MessagePayload::Handle(message, &ReleaseShieldMessage));
}

int ShieldRequest::OnResult(const _tagMngCmdMsg* message)
{
    // Only the pending request's result counts: one given up may still arrive.
    if (!message || !m_handle || message->hCommand != m_handle)
        return 0;
    Release();
    if (message->nResult != 0)
        return kTextShieldFailed;
    CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(
        m_types.data(), static_cast<int>(m_types.size()));
    return 0;
}

} // namespace alarm_link
