// The exports of the status channel and the running-state and alarm
// subscriptions. A handle is the session object's pointer; each family's
// Close deletes it as its own class (the destructor stops the worker first).
#include "libsvrlink/svrlink.h"
#include "libsvrlink/subscribe/vehi_alarm.h"
#include "libsvrlink/subscribe/vehi_run.h"
#include "libsvrlink/subscribe/vehi_status.h"

#include <new>
#include <type_traits>

// Wraps three session classes in plain functions on untyped handles. An Open creates the object
// and stores its pointer in the caller's handle, the setters, Start and Stop forward to it, and
// Close deletes it, after which the handle must not be used again. A null handle is answered with
// 1 before anything is dereferenced. The asserts stop the build if a public callback type differs
// from the one its session class takes, because the callbacks are passed on without a cast.
static_assert(std::is_same_v<SVRLINK_VSStatusCB, VSStatusCB>);
static_assert(std::is_same_v<SVRLINK_VRRunningCB, VRRunningCB>);
static_assert(std::is_same_v<SVRLINK_VRStateExDataCB, VRStateExDataCB>);
static_assert(std::is_same_v<SVRLINK_VAAlarmInfoCB, VAAlarmInfoCB>);

namespace {

// A new session into *handle: 0, or 1 (handle null) when memory runs out or
// there is nowhere to put it.
template <typename Session>
int OpenSession(void** handle)
{
    if (handle == nullptr)
        return 1;
    *handle = new (std::nothrow) Session();
    // When the allocation fails the caller keeps a null handle, which the other exports here
    // answer with 1.
    return *handle != nullptr ? 0 : 1;
}

// Session has to be the class OpenSession created the handle with: void* carries no type, so the
// compiler cannot notice a mismatch, and the wrong destructor would run. The handle comes in by
// value, so the caller's own copy still holds the old address afterwards.
template <typename Session>
int CloseSession(void* handle)
{
    if (handle == nullptr)
        return 1;
    delete static_cast<Session*>(handle);
    return 0;
}

// These casts undo the conversion OpenSession made from the same class to void*. Naming a base or
// another family's class here would compile too, but the pointer would no longer be valid to use.
CIVSVehiStatus* Status(void* handle) { return static_cast<CIVSVehiStatus*>(handle); }
CIVRVehiRun* Run(void* handle) { return static_cast<CIVRVehiRun*>(handle); }
CIVAVehiAlarm* Alarm(void* handle) { return static_cast<CIVAVehiAlarm*>(handle); }

} // namespace

// Status channel

SVRLINK_API int SVRLINK_VSOpenVehiStatus(SVRLINK_VSHANDLE* handle)
{
    return OpenSession<CIVSVehiStatus>(handle);
}

SVRLINK_API int SVRLINK_VSSetStatusCB(SVRLINK_VSHANDLE handle, void* user, SVRLINK_VSStatusCB fn)
{
    if (handle == nullptr)
        return 1;
    Status(handle)->SetStatusCB(user, fn);
    // The setter's outcome is not passed on: 0 means only that there was a handle.
    return 0;
}

SVRLINK_API int SVRLINK_VSSetStatusDevice(SVRLINK_VSHANDLE handle, const char* ids, int count)
{
    if (handle == nullptr)
        return 1;
    // ids and count go through unchecked, and the session's own code becomes the result.
    return Status(handle)->SetStatusDevice(ids, count);
}

SVRLINK_API int SVRLINK_VSStartVSChan(SVRLINK_VSHANDLE handle)
{
    return handle != nullptr ? Status(handle)->StartVSChan() : 1;
}

SVRLINK_API int SVRLINK_VSStopVSChan(SVRLINK_VSHANDLE handle)
{
    return handle != nullptr ? Status(handle)->StopVSChan() : 1;
}

SVRLINK_API int SVRLINK_VSCloseVehiStatus(SVRLINK_VSHANDLE handle)
{
    return CloseSession<CIVSVehiStatus>(handle);
}

// Running-state subscription

SVRLINK_API int SVRLINK_VROpenVehiRun(SVRLINK_VRHANDLE* handle)
{
    return OpenSession<CIVRVehiRun>(handle);
}

SVRLINK_API int SVRLINK_VRSetRunningCB(SVRLINK_VRHANDLE handle, void* user, SVRLINK_VRRunningCB fn)
{
    if (handle == nullptr)
        return 1;
    Run(handle)->SetRunningCB(user, fn);
    return 0;
}

SVRLINK_API int SVRLINK_VRSetStateExDataCB(SVRLINK_VRHANDLE handle, void* user, SVRLINK_VRStateExDataCB fn)
{
    if (handle == nullptr)
        return 1;
    Run(handle)->SetStateExDataCB(user, fn);
    return 0;
}

// Registers a device under both its number and its devIdno; the removal below names it by the
// number alone.
SVRLINK_API int SVRLINK_VRAddDevice(SVRLINK_VRHANDLE handle, int devNumber, const char* devIdno)
{
    return handle != nullptr ? Run(handle)->AddDevice(devNumber, devIdno) : 1;
}

SVRLINK_API int SVRLINK_VRDelDevice(SVRLINK_VRHANDLE handle, int devNumber)
{
    return handle != nullptr ? Run(handle)->DelDevice(devNumber) : 1;
}

SVRLINK_API int SVRLINK_VRStartVRChan(SVRLINK_VRHANDLE handle)
{
    return handle != nullptr ? Run(handle)->StartVRChan() : 1;
}

SVRLINK_API int SVRLINK_VRStopVRChan(SVRLINK_VRHANDLE handle)
{
    return handle != nullptr ? Run(handle)->StopVRChan() : 1;
}

SVRLINK_API int SVRLINK_VRCloseVehiRun(SVRLINK_VRHANDLE handle)
{
    // The class named here must stay the one SVRLINK_VROpenVehiRun passes to OpenSession.
    return CloseSession<CIVRVehiRun>(handle);
}

// Alarm subscription

SVRLINK_API int SVRLINK_VAOpenVehiAlarm(SVRLINK_VAHANDLE* handle)
{
    return OpenSession<CIVAVehiAlarm>(handle);
}

SVRLINK_API int SVRLINK_VASetAlarmInfoCB(SVRLINK_VAHANDLE handle, void* user, SVRLINK_VAAlarmInfoCB fn)
{
    if (handle == nullptr)
        return 1;
    Alarm(handle)->SetAlarmInfoCB(user, fn);
    return 0;
}

SVRLINK_API int SVRLINK_VASetAlarmDevice(SVRLINK_VAHANDLE handle, const char* ids, int count)
{
    return handle != nullptr ? Alarm(handle)->SetAlarmDevice(ids, count) : 1;
}

SVRLINK_API int SVRLINK_VAStartVAChan(SVRLINK_VAHANDLE handle)
{
    return handle != nullptr ? Alarm(handle)->StartVAChan() : 1;
}

SVRLINK_API int SVRLINK_VAStopVAChan(SVRLINK_VAHANDLE handle)
{
    return handle != nullptr ? Alarm(handle)->StopVAChan() : 1;
}

SVRLINK_API int SVRLINK_VACloseVehiAlarm(SVRLINK_VAHANDLE handle)
{
    return CloseSession<CIVAVehiAlarm>(handle);
}
