/*
 * Passes the attached stream's stored head to a consumer's sink and records the delivery.
 */
#include "tarvenor/video/streams/pv_data_proc.h"

#include "tarvenor/video/streams/pv_data_recv.h"

int CPVDataProc::DeliverHead(const HeadSink& sink)
{
    if (m_session == nullptr || !m_session->UseHead(sink))
        return 0;
    m_headDelivered = 1;
    return 1;
}
