// The transparent-query exports (MEDIALINK_QT*).
#include "base/log_writer.h"
#include "libmedialink/medialink.h"
#include "libmedialink/query/io_query_transparent.h"
#include "libmedialink/query/qt_mgr.h"
#include "libmedialink/session/session_handle.h"

#include <new>

namespace {

// Offers transparent queries as C functions that find the session behind a handle and give 1 when
// there is none. After opening, a query starts either directly or through the queue of CQTMgr,
// whose thread has to be running to start it. The manager keeps bare pointers to sessions, so
// closing takes the session out of the queue before deleting it.
void QueryExportLog(const char* text, MEDIALINK_HANDLE handle)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s %p", text, handle);
}

} // namespace

MEDIALINK_API int MEDIALINK_QTOpenQueryTransparent(MEDIALINK_HANDLE* handle, const char* devId)
{
    // A null devId is logged as an empty text, since %s must not receive a null pointer.
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "MEDIALINK_QTOpenQueryTransparent %s", devId != nullptr ? devId : "");
    if (handle == nullptr)
        return 1;
    auto* session = new (std::nothrow) CIOQueryTransparent();
    if (session == nullptr)
        return 1;
    // The device is set before the caller gets the handle, so no start can come ahead of it.
    session->SetDevInfo(devId, 0, 0, 0);
    *handle = HandleOf(session);
    return 0;
}

MEDIALINK_API int MEDIALINK_QTSetQueryTransparentMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn)
{
    auto* session = SessionOf<CIOQueryTransparent>(handle);
    return session != nullptr ? session->SetMsgCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_QTSetQueryTransparentDataCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_QTDataCB fn)
{
    auto* session = SessionOf<CIOQueryTransparent>(handle);
    return session != nullptr ? session->SetDataCB(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_QTStartQueryTransparent(MEDIALINK_HANDLE handle, int type, const char* parameter)
{
    QueryExportLog("MEDIALINK_QTStartQueryTransparent", handle);
    auto* session = SessionOf<CIOQueryTransparent>(handle);
    // Starts at once without CQTMgr, so this query does not take the manager's slot and can run
    // beside a queued one.
    return session != nullptr ? session->StartQuery(type, parameter) : 1;
}

MEDIALINK_API int MEDIALINK_QTStopQueryTransparent(MEDIALINK_HANDLE handle)
{
    QueryExportLog("MEDIALINK_QTStopQueryTransparent", handle);
    auto* session = SessionOf<CIOQueryTransparent>(handle);
    // The manager is not told, so a queued session keeps its place or the running slot until
    // DelQT.
    return session != nullptr ? session->StopQuery() : 1;
}

MEDIALINK_API int MEDIALINK_QTStartQueryTransparentEX(MEDIALINK_HANDLE handle, int type, const char* parameter)
{
    QueryExportLog("MEDIALINK_QTStartQueryTransparentEX", handle);
    auto* session = SessionOf<CIOQueryTransparent>(handle);
    if (session == nullptr)
        return 1;
    // Stored before queueing, because the manager's thread may start the session as soon as it is
    // in the queue.
    session->SetQuery(type, parameter);
    // A session already queued is not added again, yet the export still gives 0; if it has not
    // started, it will send the newer query.
    CQTMgr::GetInstance().AddQT(session);
    return 0;
}

MEDIALINK_API int MEDIALINK_QTSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third)
{
    return SessionOf<CIOQueryTransparent>(handle) != nullptr ? MEDIALINK_SetRealServer(handle, host, port, third) : 1;
}

MEDIALINK_API int MEDIALINK_QTCloseQueryTransparent(MEDIALINK_HANDLE handle)
{
    QueryExportLog("MEDIALINK_QTCloseQueryTransparent", handle);
    auto* session = SessionOf<CIOQueryTransparent>(handle);
    if (session == nullptr)
        return 1;
    // DelQT waits for a turn in progress and leaves the manager no pointer to the session that
    // delete is about to free.
    CQTMgr::GetInstance().DelQT(session);
    delete session;
    return 0;
}

MEDIALINK_API int MEDIALINK_QTStartQueryTransparentMgr()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "MEDIALINK_QTStartQueryTransparentMgr");
    // StartMgr returns 1 in every case, so 1 is the normal result here and not a failure as in the
    // exports above.
    return CQTMgr::GetInstance().StartMgr();
}

MEDIALINK_API int MEDIALINK_QTStopQueryTransparentMgr()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "MEDIALINK_QTStopQueryTransparentMgr");
    return CQTMgr::GetInstance().StopMgr();
}
