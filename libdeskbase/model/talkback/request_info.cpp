/*
 * Appends and reads one device's request times under the entry's own lock, so a reader cannot meet
 * the list while it grows.
 */
#include "libdeskbase/model/talkback/request_info.h"

#include "platform/local_clock.h"

void CRequestInfo::AddRequestTime()
{
    CAutoLock lock(&m_lock);
    m_times.push_back(static_cast<int64_t>(platform::NowTimeT()));
}

int64_t CRequestInfo::GetLastRequestTime()
{
    CAutoLock lock(&m_lock);
    return m_times.empty() ? 0 : m_times.back();
}

int CRequestInfo::GetRequestCount()
{
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_times.size());
}
