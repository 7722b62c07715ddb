// The notice period of the PTZ commands.
#include "tarvenor/video/ptz/ptz_notice_limit.h"

#include "base/tick.h"
#include "platform/tick_clock.h"

bool CPtzNoticeLimit::Allow()
{
    if (m_shown && !IsTimeElapsed(m_lastShown, m_periodMs))
        return false;
    m_shown = true;
    m_lastShown = platform::GetTickCount();
    return true;
}
