#include "libsvrlink/session/retry_count.h"

#include <atomic>

namespace {
std::atomic<int> g_retryCount{2};
}

int SvrlinkRetryCount() { return g_retryCount.load(); }

bool SvrlinkSetRetryCount(int count)
{
    if (count < 1 || count > 10)
        return false;
    g_retryCount.store(count);
    return true;
}
