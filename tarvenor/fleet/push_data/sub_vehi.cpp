// The base of the pushed subscriptions that report to a window.
#include "tarvenor/fleet/push_data/sub_vehi.h"

#include "controls/window/messaging.h"

#include <utility>

void CSubVehi::SetNotify(wnd::TargetId window, uint32_t message)
{
    m_notifyWindow = window;
    m_notifyMessage = message;
}

bool CSubVehi::Post(WPARAM wParam, wnd::MessagePayload&& payload)
{
    return wnd::Post(m_notifyWindow.load(), m_notifyMessage.load(), wParam, 0, std::move(payload));
}
