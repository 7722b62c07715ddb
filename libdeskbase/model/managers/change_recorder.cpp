/*
 * Holds a status and a list of change records under one lock, and hands the records out only while
 * the status is complete.
 */
#include "libdeskbase/model/managers/change_recorder.h"

void CVehiChangeRecorder::Reset()
{
    CAutoLock lock(&m_lock);
    m_nStatus = CHANGE_STATUS_COMPLETE;
    m_records.clear();
}

void CVehiChangeRecorder::SetStatus(int status)
{
    CAutoLock lock(&m_lock);
    m_nStatus = status;
}

int CVehiChangeRecorder::GetStatus()
{
    CAutoLock lock(&m_lock);
    return m_nStatus;
}

void CVehiChangeRecorder::Add(uint32_t flags, int32_t id)
{
    CAutoLock lock(&m_lock);
    m_records.push_back(_tagChangeInfo_S{flags, id});
}

bool CVehiChangeRecorder::Get(std::vector<_tagChangeInfo_S>& records)
{
    CAutoLock lock(&m_lock);
    if (m_nStatus != CHANGE_STATUS_COMPLETE)
        return false;
    // The copy replaces whatever the vector held; on false it stays untouched.
    records = m_records;
    return true;
}
