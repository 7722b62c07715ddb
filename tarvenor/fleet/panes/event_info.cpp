// The process-wide pool of event rows.
#include "tarvenor/fleet/panes/event_info.h"

CObjPool<_tagEventInfo>& EventPool()
{
    static CObjPool<_tagEventInfo> pool(1, 1024);
    return pool;
}
