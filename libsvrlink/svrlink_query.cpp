// The exports of the paged and track queries. A handle is the query's
// pointer as a CIDirQuery; the shared setters, Stops and Close work on that
// base, the Starts on the family's own class.
#include "libsvrlink/query/query_alarm.h"
#include "libsvrlink/query/query_check_post.h"
#include "libsvrlink/query/query_custom.h"
#include "libsvrlink/query/query_dload_task.h"
#include "libsvrlink/query/query_trans_port.h"
#include "libsvrlink/query/query_track_fence.h"
#include "libsvrlink/query/query_usr_log.h"
#include "libsvrlink/query/query_vehi_track.h"
#include "libsvrlink/svrlink.h"

#include <new>
#include <type_traits>

// Gives each query family its own set of exports over a few shared helpers. Open builds the
// family's class and stores it as a CIDirQuery pointer; message, record and count callbacks are
// then set on it, Start casts back to the family's class to pass its own arguments, and Stop and
// Close work on the base again. Open must come first and Close last, and a handle may only go to
// the exports of the family that opened it. A null handle gives 1 throughout, but what a Stop
// result means depends on the family.
static_assert(std::is_same_v<SVRLINK_QueryMsgCB, SessionMsgCB>);
// AnyFn erases the signature of record and count callbacks, so the compiler cannot notice a
// mismatch at the setters. These asserts make the build fail if a public callback type drifts from
// its internal counterpart.
static_assert(std::is_same_v<SVRLINK_QueryRecordCB, QueryRecordFn>);
static_assert(std::is_same_v<SVRLINK_QueryCountValueCB, QueryValueFn>);
static_assert(std::is_same_v<SVRLINK_CustomRecordCB, QueryLengthFn>);
static_assert(std::is_same_v<SVRLINK_AlarmQueryRecordCB, AlarmRecordFn>);

namespace {

// Correct only because OpenQuery converted the pointer to CIDirQuery* before it became a void*. A
// void* has to be cast back to the type it came from, as a base part may lie at another address
// than the whole object.
CIDirQuery* Query(void* handle) { return static_cast<CIDirQuery*>(handle); }

// Goes from void* to the base and only then down to Kind, which lets the compiler apply any offset
// between the two. static_cast makes no run-time check, so Kind must be the class the handle was
// opened with; a user-log handle passed to the alarm Start would be undefined behaviour.
template <typename Kind>
Kind* AsQuery(void* handle)
{
    return static_cast<Kind*>(Query(handle));
}

// A new query into *handle: 0 (a null handle when memory runs out), or 1
// when there is nowhere to put it.
template <typename Kind, typename... Args>
int OpenQuery(void** handle, Args... args)
{
    if (handle == nullptr)
        return 1;
    // The nothrow form yields null instead of throwing, so no exception for lack of memory leaves
    // through the C interface from this allocation. A null pointer stays null through the cast to
    // the base.
    Kind* query = new (std::nothrow) Kind(args...);
    *handle = static_cast<CIDirQuery*>(query);
    // Also reached when the allocation gave null, so a caller has to look at *handle as well as
    // the result. Later calls given that null handle return 1.
    return 0;
}

// Brings callbacks of different signatures to one storage type, so a single setter can serve
// several families. The conversion loses nothing, but the function must be called through its
// original type; each export therefore has to accept exactly the signature its query class calls.
template <typename Fn>
QueryAnyFn AnyFn(Fn fn)
{
    return reinterpret_cast<QueryAnyFn>(fn);
}

// Shared message-callback setter.
int QuerySetMsgCB(void* handle, void* user, SVRLINK_QueryMsgCB fn)
{
    if (handle == nullptr)
        return 1;
    // Passes on the result of SetMsgCB, unlike the record and count setters, which return a fixed
    // 0 for a non-null handle.
    return Query(handle)->SetMsgCB(user, fn);
}

// Shared record-callback setter.
int QuerySetDataCB(void* handle, void* user, QueryAnyFn fn)
{
    if (handle == nullptr)
        return 1;
    Query(handle)->SetDataCB(user, fn);
    return 0;
}

// Shared count-callback setter.
int QuerySetCountCB(void* handle, void* user, QueryAnyFn fn)
{
    if (handle == nullptr)
        return 1;
    Query(handle)->SetCountCB(user, fn);
    return 0;
}

// The alarm query's own record and count setters.
int AlarmSetDataCB(void* handle, void* user, SVRLINK_AlarmQueryRecordCB fn)
{
    if (handle == nullptr)
        return 1;
    // Called on CIDirAlarmQuery and not through the base pointer, so the setter is looked up in
    // the alarm class first. Using QuerySetDataCB here could select a different function if the
    // base's setter is not virtual.
    AsQuery<CIDirAlarmQuery>(handle)->SetDataCB(user, AnyFn(fn));
    return 0;
}

int AlarmSetCountCB(void* handle, void* user, SVRLINK_QueryRecordCB fn)
{
    if (handle == nullptr)
        return 1;
    // Looked up in the alarm class for the same reason as the record setter; the two must stay
    // together on the same class.
    AsQuery<CIDirAlarmQuery>(handle)->SetCountCB(user, AnyFn(fn));
    return 0;
}

// First shared Stop: 0 when a running worker was stopped, 1 when none ran
// (and for a null handle).
int QueryStopFirst(void* handle)
{
    // Stopping a running query twice gives 0 and then 1. The 1 for a null handle cannot be told
    // from the 1 for no running worker.
    return handle != nullptr ? Query(handle)->StopFirstForm() : 1;
}

// Second shared Stop: 1 when a running worker was stopped (and for a null
// handle), 0 when none ran.
int QueryStopSecond(void* handle)
{
    // The results are the reverse of the first form: stopping a running query twice gives 1 and
    // then 0. User log, vehicle track and map-area positions use this form, the other families the
    // first. Merging the two would change what existing callers read from the result.
    return handle != nullptr ? Query(handle)->StopSecondForm() : 1;
}

// Shared Close: the destructor stops the worker first.
int QueryClose(void* handle)
{
    if (handle == nullptr)
        return 1;
    // The object belongs to a derived class, so this relies on CIDirQuery having a virtual
    // destructor. The caller's copy of the handle is not cleared and must not be used again, not
    // even for a second Close.
    delete Query(handle);
    return 0;
}

// Common path of the three alarm Starts, which differ only in the mode they add. The result for a
// non-null handle is that of StartAlarmQuery.
int StartAlarm(void* handle, CIDirAlarmQuery::Mode mode, const char* ids, int d, const void* types, int t,
               const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    if (handle == nullptr)
        return 1;
    return AsQuery<CIDirAlarmQuery>(handle)->StartAlarmQuery(mode, ids, d, types, t, begin, end);
}

} // namespace

// Check-post passages

SVRLINK_API int SVRLINK_CPOpenCheckPostQuery(SVRLINK_QUERYHANDLE* handle, int page1, int page2)
{
    // The class named here must be the one this family's Start names in AsQuery. The same pairing
    // holds for each family below, and changing one side alone still compiles.
    return OpenQuery<CDirCheckPostQuery>(handle, page1, page2);
}
SVRLINK_API int SVRLINK_CPSetCheckPostQueryMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_CPSetCheckPostQueryDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetDataCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_CPSetCheckPostQueryCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    // The count callback has the record signature here, while download tasks and the custom query
    // use SVRLINK_QueryCountValueCB. A count function written for one kind does not fit the other.
    return QuerySetCountCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_CPStartCheckPostQuery(SVRLINK_QUERYHANDLE handle, int selector, const SYSTEMTIME* begin,
                                              const SYSTEMTIME* end)
{
    // Starts cannot share a helper as the setters do, because each family takes different
    // arguments. They go to the family's own class, and its result is returned unchanged.
    return handle != nullptr ? AsQuery<CDirCheckPostQuery>(handle)->StartCheckPostQuery(selector, begin, end) : 1;
}
SVRLINK_API int SVRLINK_CPStopCheckPostQuery(SVRLINK_QUERYHANDLE handle) { return QueryStopFirst(handle); }
SVRLINK_API int SVRLINK_CPCloseCheckPostQuery(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }

// Alarms

SVRLINK_API int SVRLINK_OpenAlarmQuery(SVRLINK_QUERYHANDLE* handle, int page1, int page2)
{
    return OpenQuery<CIDirAlarmQuery>(handle, page1, page2);
}
SVRLINK_API int SVRLINK_SetAlarmQueryMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_SetAlarmQueryDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_AlarmQueryRecordCB fn)
{
    // Takes the alarm helper, since alarm records have a callback type of their own,
    // SVRLINK_AlarmQueryRecordCB.
    return AlarmSetDataCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_SetAlarmQueryCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return AlarmSetCountCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_StartAlarmQuery(SVRLINK_QUERYHANDLE handle, const char* ids, int d, const void* types,
                                        int t, const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    // The variant is chosen at Start, not at Open, so the handle itself is not tied to kPlain, kEx
    // or kMore.
    return StartAlarm(handle, CIDirAlarmQuery::kPlain, ids, d, types, t, begin, end);
}
SVRLINK_API int SVRLINK_StartAlarmQueryEx(SVRLINK_QUERYHANDLE handle, const char* ids, int d, const void* types,
                                          int t, const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    return StartAlarm(handle, CIDirAlarmQuery::kEx, ids, d, types, t, begin, end);
}
SVRLINK_API int SVRLINK_StartAlarmQueryMore(SVRLINK_QUERYHANDLE handle, const char* ids, int d, const void* types,
                                            int t, const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    return StartAlarm(handle, CIDirAlarmQuery::kMore, ids, d, types, t, begin, end);
}
SVRLINK_API int SVRLINK_StopAlarmQuery(SVRLINK_QUERYHANDLE handle) { return QueryStopFirst(handle); }
SVRLINK_API int SVRLINK_CloseAlarmQuery(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }

// Download tasks

SVRLINK_API int SVRLINK_OpenDloadTaskQuery(SVRLINK_QUERYHANDLE* handle, int page1, int page2)
{
    return OpenQuery<CDirDloadTaskQuery>(handle, page1, page2);
}
SVRLINK_API int SVRLINK_SetDloadTaskQueryMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_SetDloadTaskQueryDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetDataCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_SetDloadTaskQueryCountCB(SVRLINK_QUERYHANDLE handle, void* user,
                                                 SVRLINK_QueryCountValueCB fn)
{
    // Uses the shared setter although the signature differs from the check-post one: AnyFn accepts
    // both, and the parameter type above is what keeps callers to the right one.
    return QuerySetCountCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_StartDloadTaskQuery(SVRLINK_QUERYHANDLE handle, const char* ids, int n, int selector,
                                            const char* text, const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    return handle != nullptr ? AsQuery<CDirDloadTaskQuery>(handle)->StartDloadTaskQuery(ids, n, selector, text, begin, end)
                             : 1;
}
SVRLINK_API int SVRLINK_StopDloadTaskQuery(SVRLINK_QUERYHANDLE handle) { return QueryStopFirst(handle); }
SVRLINK_API int SVRLINK_CloseDloadTaskQuery(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }

// Custom query

SVRLINK_API int SVRLINK_OpenQueryCustom(SVRLINK_QUERYHANDLE* handle) { return OpenQuery<CIDirCustomQuery>(handle); }
SVRLINK_API int SVRLINK_SetCustomMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_SetCustomDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_CustomRecordCB fn)
{
    // Custom records go to a callback of type SVRLINK_CustomRecordCB, asserted equal to
    // QueryLengthFn, so a record function from another family cannot be reused here.
    return QuerySetDataCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_SetCustomCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryCountValueCB fn)
{
    return QuerySetCountCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_StartCustomQuery(SVRLINK_QUERYHANDLE handle, const int32_t* values, int n, int kind,
                                         const char* text, const char* code)
{
    return handle != nullptr ? AsQuery<CIDirCustomQuery>(handle)->StartCustomQuery(values, n, kind, text, code) : 1;
}
SVRLINK_API int SVRLINK_StopCustomQuery(SVRLINK_QUERYHANDLE handle) { return QueryStopFirst(handle); }
SVRLINK_API int SVRLINK_CloseCustomQuery(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }

// User log

SVRLINK_API int SVRLINK_OpenUsrLogQuery(SVRLINK_QUERYHANDLE* handle) { return OpenQuery<CIDirUsrLog>(handle, 0, 0); }
SVRLINK_API int SVRLINK_OpenUsrLogQueryEx(SVRLINK_QUERYHANDLE* handle, int page1, int page2)
{
    return OpenQuery<CIDirUsrLog>(handle, page1, page2);
}
SVRLINK_API int SVRLINK_SetUsrLogMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_SetUsrLogDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetDataCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_SetUsrLogCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetCountCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_StartUsrLogQuery(SVRLINK_QUERYHANDLE handle, const int32_t* values, int n,
                                         const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    return handle != nullptr ? AsQuery<CIDirUsrLog>(handle)->StartUsrLogQuery(values, n, begin, end) : 1;
}
// Second form: 1 means a running worker was stopped, where the alarm Stop would return 0.
SVRLINK_API int SVRLINK_StopUsrLogQuery(SVRLINK_QUERYHANDLE handle) { return QueryStopSecond(handle); }
SVRLINK_API int SVRLINK_CloseUsrLogQuery(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }

// Transparent-port data

SVRLINK_API int SVRLINK_TPOpenTransPortData(SVRLINK_QUERYHANDLE* handle, int page1, int page2)
{
    return OpenQuery<CTransPortDataQuery>(handle, page1, page2);
}
SVRLINK_API int SVRLINK_TPSetTransPortMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_TPSetTransPortDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetDataCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_TPSetTransPortDataCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetCountCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_TPStartTransPort(SVRLINK_QUERYHANDLE handle, const char* ids, int n, int selector,
                                         const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    // A null handle gives 1 without reaching the class; otherwise the arguments are forwarded in
    // the same order.
    return handle != nullptr ? AsQuery<CTransPortDataQuery>(handle)->StartTransPort(ids, n, selector, begin, end) : 1;
}
SVRLINK_API int SVRLINK_TPStopTransPort(SVRLINK_QUERYHANDLE handle) { return QueryStopFirst(handle); }
SVRLINK_API int SVRLINK_TPCloseTransPort(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }

// Track of a vehicle

SVRLINK_API int SVRLINK_VTOpenVehiTrack(SVRLINK_QUERYHANDLE* handle) { return OpenQuery<CIVehiTrack>(handle); }
SVRLINK_API int SVRLINK_VTSetVTrackMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_VTSetVTrackDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetDataCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_VTSetVTrackCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    return QuerySetCountCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_VTSetVTrackDevCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    if (handle == nullptr)
        return 1;
    // This callback exists beside the usual count callback and is set on CIVehiTrack itself, so
    // the shared helpers, which work on the base, do not cover it.
    AsQuery<CIVehiTrack>(handle)->SetDevCountCB(user, AnyFn(fn));
    return 0;
}
SVRLINK_API int SVRLINK_VTStartVehiTrack(SVRLINK_QUERYHANDLE handle, const char* devIdno, const SYSTEMTIME* begin,
                                         const SYSTEMTIME* end, int value1, int value2, int value3)
{
    // The three trailing values are all int, so swapping them would compile unnoticed; their order
    // must match StartVehiTrack.
    return handle != nullptr
               ? AsQuery<CIVehiTrack>(handle)->StartVehiTrack(devIdno, begin, end, value1, value2, value3)
               : 1;
}
// Second form again, so 0 means that no worker was running.
SVRLINK_API int SVRLINK_VTStopVehiTrack(SVRLINK_QUERYHANDLE handle) { return QueryStopSecond(handle); }
SVRLINK_API int SVRLINK_VTCloseVehiTrack(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }

// Positions inside map areas

SVRLINK_API int SVRLINK_VTOpenVehiTrackInFence(SVRLINK_QUERYHANDLE* handle)
{
    return OpenQuery<CIVehiTrackInFence>(handle);
}
SVRLINK_API int SVRLINK_VTSetVTrackInFenceMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn)
{
    return QuerySetMsgCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_VTSetVTrackInFenceDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn)
{
    // Only message and record callbacks can be set for this family; it has no count setter like
    // the vehicle track above.
    return QuerySetDataCB(handle, user, AnyFn(fn));
}
SVRLINK_API int SVRLINK_VTStartVehiTrackInFence(SVRLINK_QUERYHANDLE handle, const int32_t* list, int n,
                                                const SYSTEMTIME* begin, const SYSTEMTIME* end, int area1,
                                                int area2, const char* text1, const char* text2, int area3)
{
    // The two texts stand between area2 and area3, so the three area values are not adjacent. Keep
    // this order when changing the signature, as exchanging the int arguments raises no compiler
    // error.
    return handle != nullptr ? AsQuery<CIVehiTrackInFence>(handle)->StartVehiTrackInFence(list, n, begin, end, area1, area2,
                                                                                     text1, text2, area3)
                             : 1;
}
SVRLINK_API int SVRLINK_VTStopVehiTrackInFence(SVRLINK_QUERYHANDLE handle) { return QueryStopSecond(handle); }
// Stop need not come first, because deleting the query ends its worker.
SVRLINK_API int SVRLINK_VTCloseVehiTrackInFence(SVRLINK_QUERYHANDLE handle) { return QueryClose(handle); }
