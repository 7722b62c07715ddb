#pragma once
// Finished timed snapshots waiting for the delivery thread, oldest first.
#include "base/mutex_lock.h"

#include <cstdint>
#include <deque>
#include <vector>

struct SnapDelivery {
    char devId[64] = {}; // at most 63 characters
    int32_t channel = 0;
    std::vector<uint8_t> picture;
};

class CSnapDeliveryList {
public:
    void Push(const char* devId, int channel, std::vector<uint8_t> picture);
    // The oldest record; false when none waits.
    bool Pop(SnapDelivery& record);
    void Clear();
    size_t Count();

private:
    CMutexLock m_lock;
    std::deque<SnapDelivery> m_records;
};
