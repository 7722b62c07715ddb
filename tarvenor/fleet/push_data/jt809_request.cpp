// Platform business requests and the way their replies take to the owner.
#include "tarvenor/fleet/push_data/jt809_request.h"

#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/fleet/panes/business_time_chooser.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The reply on its way back to the object.
constexpr uint32_t kReplyArrived = CJT809Request::kReplyMessage;

void ReleaseMessage(void* message)
{
    SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message));
}

} // namespace

CJT809Request::CJT809Request() : m_self(wnd::RegisterTarget(this)) {}

CJT809Request::~CJT809Request()
{
    // No callback after the handles are released; a reply already queued to
    // us is dropped (and its message released) with the target.
    ReleasePending();
    wnd::UnregisterTarget(m_self);
}

void CJT809Request::Init()
{
    ReleasePending();
    m_notifyWindow = wnd::kNoTarget;
    m_notifyMessage = 0;
    m_body = _tagJT809BusinessReq{};
}

void CJT809Request::SetNotify(wnd::TargetId window, uint32_t message)
{
    m_notifyWindow = window;
    m_notifyMessage = message;
}

int CJT809Request::Send(int32_t type)
{
    m_body = _tagJT809BusinessReq{};
    m_body.nType = type;
    return SendBody();
}

int CJT809Request::SendForDevice(int32_t type, const char* deviceId)
{
    m_body = _tagJT809BusinessReq{};
    if (deviceId)
        std::memcpy(m_body.szDevIDNO, deviceId, strnlen(deviceId, sizeof m_body.szDevIDNO - 1));
    if (type != TYPE_CANCEL_EXCHANGE) {
        SYSTEMTIME begin{}, end{};
        if (!m_chooser || !m_chooser->ChooseBusinessTime(begin, end))
            return kTimeCancelled;
        m_body.BeginTime = begin;
        m_body.EndTime = end;
    }
    m_body.nType = type;
    return SendBody();
}

int CJT809Request::SendBody()
{
    SVRLINK_MCHANDLE handle = nullptr;
    void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(m_self));
    const int result = SVRLINK_MCJT809Business(&m_body, user, &CJT809Request::OnReply, &handle);
    if (handle) {
        if (result == 0)
            m_pending.push_back(handle);
        else
            SVRLINK_MCReleaseHandle(handle);
    }
    return result;
}

void CJT809Request::ReleasePending()
{
    std::vector<void*> pending;
    pending.swap(m_pending);
    for (void* handle : pending)
        SVRLINK_MCReleaseHandle(handle);
}

void CJT809Request::OnReply(_tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    const auto self = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    // A refused post leaves the payload here: it releases the message.
    wnd::Post(self, kReplyArrived, 0, 0, wnd::MessagePayload::Handle(message, &ReleaseMessage));
}

LRESULT CJT809Request::ReceiveMessage(uint32_t msg, WPARAM, LPARAM, wnd::MessagePayload& payload)
{
    if (msg != kReplyArrived)
        return 0;
    const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    if (!message)
        return 0;
    // Answered: the command is given up; the message keeps what it points at.
    const auto it = std::find(m_pending.begin(), m_pending.end(), message->hCommand);
    if (it != m_pending.end()) {
        void* handle = *it;
        m_pending.erase(it);
        SVRLINK_MCReleaseHandle(handle);
    }
    // To the owner; what it does not take is released after this handler.
    wnd::Post(m_notifyWindow, m_notifyMessage, 0, 0, std::move(payload));
    return 0;
}
