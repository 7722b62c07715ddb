// The delivery list of the timed snapshots.
#include "libmedialink/snap/snap_delivery.h"

#include <cstring>

// Queues finished pictures between the threads that make them and the one that delivers them. One
// lock guards the list, and pictures are moved in and out, not copied, which keeps the time under
// it short.
void CSnapDeliveryList::Push(const char* devId, int channel, std::vector<uint8_t> picture)
{
    SnapDelivery record;
    // Copies at most 63 characters into a zeroed array, so a longer id is cut and the text still
    // ends in a null.
    if (devId != nullptr)
        std::memcpy(record.devId, devId, strnlen(devId, sizeof(record.devId) - 1));
    record.channel = channel;
    record.picture = std::move(picture);
    CAutoLock guard(&m_lock);
    m_records.push_back(std::move(record));
}

bool CSnapDeliveryList::Pop(SnapDelivery& record)
{
    CAutoLock guard(&m_lock);
    if (m_records.empty())
        return false;
    record = std::move(m_records.front());
    m_records.pop_front();
    return true;
}

void CSnapDeliveryList::Clear()
{
    CAutoLock guard(&m_lock);
    m_records.clear();
}

size_t CSnapDeliveryList::Count()
{
    CAutoLock guard(&m_lock);
    return m_records.size();
}
