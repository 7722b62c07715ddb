// The exports of the configuration downloads and the one-shot list changes.
// A handle is a CIDownConfig pointer; the shared bodies below serve every
// family alike.
#include "libsvrlink/svrlink_download.h"

#include "libsvrlink/download/down_config.h"
#include "libsvrlink/download/down_device_list.h"
#include "libsvrlink/download/down_lists.h"
#include "libsvrlink/download/down_one_shot.h"
#include "libsvrlink/download/down_user_config.h"
#include "libsvrlink/login/login_state.h"

#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Gives callers opaque handles to background downloads and to list changes that start at once. An
// open export builds one CIDownConfig kind and stores it; callbacks and query values are then set
// on it, Start and Stop drive its worker, and Close ends its life. A one-shot export does the
// build, the record callback and the start in one call, and SVRLINK_CMDReleaseHandle closes it. No
// table of handles is kept: the handle is the object's address, so it is dead once closed and must
// go only to exports of the family that opened it. A null handle gives 1.
CIDownConfig* Down(SVRLINK_DOWNHANDLE handle)
{
    // The pointer became a void* as a CIDownConfig*, so it has to come back as exactly that type.
    // A cast from void* straight to a kind could give a wrong address if CIDownConfig were not at
    // the start of the kind's object.
    return static_cast<CIDownConfig*>(handle);
}

// Stores a download made by make() (null when memory ran out): 0, or 1 when
// there is nowhere to store it.
template <typename Make>
int DownOpenWith(SVRLINK_DOWNHANDLE* handle, Make make)
{
    if (handle == nullptr)
        return 1;
    // The result of make is converted to CIDownConfig* before it becomes a void*, which is the
    // form Down expects back. The null test comes first so that no object is built that nobody
    // could close.
    CIDownConfig* down = make();
    *handle = down;
    // When memory ran out this is still 0 with a null *handle, so a caller recognises a usable
    // download by the handle and not by the result alone.
    return 0;
}

// Builds a Kind from args for the open exports. SVRLINK_USROpenDownUsrListEx(&h, 5, 7), for
// example, constructs CIDownUserInfoEx(5, 7), stores its address in h and returns 0; starting it
// is left to a later call.
template <typename Kind, typename... Args>
int DownOpen(SVRLINK_DOWNHANDLE* handle, Args&&... args)
{
    // Capturing args by reference holds because DownOpenWith calls the lambda before it returns.
    // The nothrow form of new yields null where plain new would throw std::bad_alloc through the
    // export.
    return DownOpenWith(handle, [&]() -> CIDownConfig* { return new (std::nothrow) Kind(std::forward<Args>(args)...); });
}

// Reaches the setters that a kind adds to CIDownConfig. The static_cast makes no run-time check,
// so Kind has to match what the open export built.
template <typename Kind>
Kind* As(SVRLINK_DOWNHANDLE handle)
{
    return static_cast<Kind*>(Down(handle));
}

// The worker is stopped before the kind's part of the object goes. Closed
// from one of its own callbacks, the worker cannot wait for itself: it is
// told to stop (no callback follows) and a short-lived thread waits for it
// and deletes the download.
int DownClose(SVRLINK_DOWNHANDLE handle)
{
    if (handle == nullptr)
        return 1;
    CIDownConfig* down = Down(handle);
    // After either path the handle is finished for the caller, although on the worker's path the
    // object lives on until the running callback has returned and the helper thread has deleted
    // it.
    if (down->OnWorker()) {
        // The request comes before the helper thread is made, so the worker has its order to end
        // even when no thread can be had.
        down->RequestStop();
        try {
            // The pointer is captured by value, since DownClose may return while the thread still
            // runs. It is detached because nobody is left to join it.
            std::thread([down] {
                // This runs off the worker, so Stop can wait here for the callback in progress;
                // the delete must come after it.
                down->Stop();
                delete down;
            }).detach();
        } catch (const std::system_error&) {
            // No thread: the download is left, stopped, rather than freed under its worker.
        }
        return 0;
    }
    // Called from another thread, the close waits for the worker, so the caller must not hold a
    // lock that its own callback needs.
    down->Stop();
    // Deleting through the base pointer needs a virtual destructor in CIDownConfig, or the kind's
    // part would not be destroyed properly.
    delete down;
    return 0;
}

// The user pointer is handed on with fn; what it points to belongs to the caller and has to
// outlive the callbacks that use it.
int DownSetRecordCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    if (handle == nullptr)
        return 1;
    Down(handle)->SetRecordCB(user, fn);
    return 0;
}

// User configuration and reminders register this callback type, where the other families register
// a record or raw callback.
int DownSetSubKindCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkSubKindCallback fn)
{
    if (handle == nullptr)
        return 1;
    Down(handle)->SetSubKindCB(user, fn);
    return 0;
}

// The device list and device status can have this callback as well as a record callback;
// transparent data registers this one alone.
int DownSetRawCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRawCallback fn)
{
    if (handle == nullptr)
        return 1;
    Down(handle)->SetRawCB(user, fn);
    return 0;
}

// Passes on the download's own answer; a null handle gives 1 without reaching it.
int DownStart(SVRLINK_DOWNHANDLE handle)
{
    return handle != nullptr ? Down(handle)->Start() : 1;
}

// The object stays alive, so a stopped download still has to be closed. DownClose calls Stop
// again, which means that Stop must tolerate a second call in the ordinary stop-then-close order.
int DownStop(SVRLINK_DOWNHANDLE handle)
{
    return handle != nullptr ? Down(handle)->Stop() : 1;
}

// Creates the one-shot download, sets its record callback and starts it.
template <typename Kind, typename... Args>
int DownOneShot(SVRLINK_DOWNHANDLE* handle, void* user, SvrLinkRecordCallback fn, Args&&... args)
{
    // The handle is required even from callers who want just the callback: without it nobody could
    // release the download, so nothing is built.
    if (handle == nullptr)
        return 1;
    // The handle is stored before Start because the callback may run on the worker before this
    // function returns, and its code may already need the handle, for instance to release it.
    CIDownConfig* down = new (std::nothrow) Kind(std::forward<Args>(args)...);
    *handle = down;
    // Out of memory, the caller gets 0 with a null handle, as from the open exports, and fn is not
    // called.
    if (down == nullptr)
        return 0;
    // Set before Start so that the first record already finds its callback.
    down->SetRecordCB(user, fn);
    // Start's own result is not passed on; the export returns 0 once the object exists.
    down->Start();
    return 0;
}

// A one-shot without its record: no handle.
int DownRefuse(SVRLINK_DOWNHANDLE* handle)
{
    // Nulling the handle keeps a stale pointer from being released later. After
    // SVRLINK_CMDAddMapLine(nullptr, user, fn, &h) the result is 1 and h is null, so
    // SVRLINK_CMDReleaseHandle(h) merely returns 1.
    if (handle != nullptr)
        *handle = nullptr;
    return 1;
}

} // namespace

// Application information

SVRLINK_API int SVRLINK_DOWNOpenAppInfo(SVRLINK_DOWNHANDLE* handle) { return DownOpen<CIDownAppInfo>(handle); }
SVRLINK_API int SVRLINK_DOWNRegAppInfoCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_DOWNStartAppInfo(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_DOWNStopAppInfo(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_DOWNCloseAppInfo(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Device list

SVRLINK_API int SVRLINK_DEVOpenDevDownEx(SVRLINK_DOWNHANDLE* handle)
{
    // NewDownDevList decides the concrete class, so this open uses DownOpenWith directly instead
    // of DownOpen with a fixed Kind.
    return DownOpenWith(handle, []() -> CIDownConfig* { return NewDownDevList(); });
}
// Passes the flag on unless the login's server kind is kDownJT808ServerKind. With that kind the
// download is left alone and the result is still 0. The kind is read at this call, not kept from
// the open.
SVRLINK_API int SVRLINK_DEVSetCharEx(SVRLINK_DOWNHANDLE handle, int flag)
{
    if (handle == nullptr)
        return 1;
    if (LoginServerKind() != kDownJT808ServerKind)
        As<CIDownDevList>(handle)->SetCharEx(flag);
    return 0;
}
SVRLINK_API int SVRLINK_DEVRegDevDownCBEx(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_DEVRegDevDownDataCBEx(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRawCallback fn)
{
    return DownSetRawCB(handle, user, fn);
}
// Both ints are ignored, so whatever a caller passes gives the same start.
SVRLINK_API int SVRLINK_DEVStartDevDownEx(SVRLINK_DOWNHANDLE handle, int /*unused1*/, int /*unused2*/)
{
    return DownStart(handle);
}
SVRLINK_API int SVRLINK_DEVStopDevDownEx(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_DEVCloseDevDownEx(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Device status

SVRLINK_API int SVRLINK_DEVOpenDevStatusDown(SVRLINK_DOWNHANDLE* handle)
{
    return DownOpen<CIDownConfigDevStatus>(handle);
}
// Start takes no ids in this family, unlike SVRLINK_DEVStartGetDevIP, so a download meant for
// certain devices gets them through this call first.
SVRLINK_API int SVRLINK_DEVSetStatusDevice(SVRLINK_DOWNHANDLE handle, const char* ids, int count)
{
    if (handle == nullptr)
        return 1;
    As<CIDownConfigDevStatus>(handle)->SetDevices(ids, count);
    return 0;
}
SVRLINK_API int SVRLINK_DEVRegDevStatusCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_DEVRegDevStatusCBEx(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRawCallback fn)
{
    return DownSetRawCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_DEVStartDevStatusDown(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_DEVStopDevStatusDown(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_DEVCloseDevStatusDown(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Alarm shield

SVRLINK_API int SVRLINK_DEVOpenArmShieldDown(SVRLINK_DOWNHANDLE* handle)
{
    return DownOpen<CIDownConfigArmShield>(handle);
}
SVRLINK_API int SVRLINK_DEVRegArmShieldDownCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_DEVStartArmShieldDown(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_DEVStopArmShieldDown(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_DEVCloseArmShieldDown(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Map tables

SVRLINK_API int SVRLINK_DEVOpenMapTabDown(SVRLINK_DOWNHANDLE* handle) { return DownOpen<CIDownConfigMapTab>(handle); }
SVRLINK_API int SVRLINK_DEVRegMapTabDownCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_DEVStartMapTabDown(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_DEVStopMapTabDown(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_DEVCloseMapTabDown(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// User configuration

SVRLINK_API int SVRLINK_DEVOpenUserInfoDown(SVRLINK_DOWNHANDLE* handle)
{
    return DownOpen<CIDownConfigUserConfig>(handle);
}
// The value goes in through a setter and not the constructor, so it can be changed without opening
// another download.
SVRLINK_API int SVRLINK_DEVSetUserInfoConfigDown(SVRLINK_DOWNHANDLE handle, uint32_t value)
{
    if (handle == nullptr)
        return 1;
    As<CIDownConfigUserConfig>(handle)->SetValue(value);
    return 0;
}
SVRLINK_API int SVRLINK_DEVRegUserInfoDownCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkSubKindCallback fn)
{
    return DownSetSubKindCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_DEVStartUserInfoDown(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_DEVStopUserInfoDown(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_DEVCloseUserInfoDown(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Device addresses

SVRLINK_API int SVRLINK_DEVOpenGetDevIP(SVRLINK_DOWNHANDLE* handle) { return DownOpen<CIDownDevIP>(handle); }
SVRLINK_API int SVRLINK_DEVSetGetDevIPCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
// Takes the device ids with the start itself. The null test is needed here, ahead of the one in
// DownStart, because the kind's setter is called first.
SVRLINK_API int SVRLINK_DEVStartGetDevIP(SVRLINK_DOWNHANDLE handle, const char* ids, int count)
{
    if (handle == nullptr)
        return 1;
    // The devices are set first so that the worker started next already has them.
    As<CIDownDevIP>(handle)->SetDevices(ids, count);
    return DownStart(handle);
}
SVRLINK_API int SVRLINK_DEVStopGetDevIPt(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_DEVCloseGetDevIP(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Users

SVRLINK_API int SVRLINK_USROpenDownUsrList(SVRLINK_DOWNHANDLE* handle, uint32_t value, int /*unused*/)
{
    // The value is fixed at construction and no export here changes it later, so another value
    // needs another download. The last parameter is ignored.
    return DownOpen<CIDownSubUserInfo>(handle, value);
}
// Builds a different class from SVRLINK_USROpenDownUsrList, but the callback, start, stop and
// close exports below serve both, since they use the handle only as a CIDownConfig.
SVRLINK_API int SVRLINK_USROpenDownUsrListEx(SVRLINK_DOWNHANDLE* handle, uint32_t value, uint32_t value2)
{
    return DownOpen<CIDownUserInfoEx>(handle, value, value2);
}
SVRLINK_API int SVRLINK_USRSetDownUsrListCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_USRStartDownUsrList(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_USRStopDownUsrList(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_USRCloseDownUsrList(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Oil-resistance settings

SVRLINK_API int SVRLINK_USROpenDevOliResistance(SVRLINK_DOWNHANDLE* handle)
{
    return DownOpen<CIDownDevOliResistance>(handle);
}
SVRLINK_API int SVRLINK_USRSetDevOliResistanceCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_USRStartDevOliResistance(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_USRStopDevOliResistance(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_USRCloseDevOliResistance(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Snapshot plans

SVRLINK_API int SVRLINK_USROpenDevSnapshotPlan(SVRLINK_DOWNHANDLE* handle)
{
    return DownOpen<CIDownDevSnapshotPlan>(handle);
}
SVRLINK_API int SVRLINK_USRSetDevSnapshotPlanCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_USRStartDevSnapshotPlan(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_USRStopDevSnapshotPlan(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_USRCloseDevSnapshotPlan(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Fences

SVRLINK_API int SVRLINK_USROpenDevFence(SVRLINK_DOWNHANDLE* handle) { return DownOpen<CIDownDevFence>(handle); }
// Registers the record callback of the fence download; it sends no fence. SVRLINK_MCSetDevFence is
// the export that takes one.
SVRLINK_API int SVRLINK_USRSetDevFence(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_USRStartDevFence(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_USRStopDevFence(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_USRCloseDevFence(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Drive status

SVRLINK_API int SVRLINK_USROpenVehiDirveStatus(SVRLINK_DOWNHANDLE* handle)
{
    return DownOpen<CIDownVehiDriveStatus>(handle);
}
// Registers the record callback, like SVRLINK_USRSetDevFence; no drive status is set by it.
SVRLINK_API int SVRLINK_USRSetVehiDirveStatus(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_USRStartVehiDirveStatus(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_USRStopVehiDirveStatus(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_USRCloseVehiDirveStatus(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Offline-file information

SVRLINK_API int SVRLINK_OFLOpenGetFileInfo(SVRLINK_DOWNHANDLE* handle) { return DownOpen<CIDownOflFileInfo>(handle); }
// The five numbers share a type and are passed by position, so a swapped pair would still compile.
// Text and times go separately through SVRLINK_OFLSetQueryInfo.
SVRLINK_API int SVRLINK_OFLSetGetFileInfo(SVRLINK_DOWNHANDLE handle, int value1, int value2, int value3, int value4,
                                          int value5)
{
    if (handle == nullptr)
        return 1;
    As<CIDownOflFileInfo>(handle)->SetFileInfo(value1, value2, value3, value4, value5);
    return 0;
}
// The text and both time pointers are handed on untested, so what a null means is decided by
// CIDownOflFileInfo.
SVRLINK_API int SVRLINK_OFLSetQueryInfo(SVRLINK_DOWNHANDLE handle, const char* text, const SYSTEMTIME* begin,
                                        const SYSTEMTIME* end)
{
    if (handle == nullptr)
        return 1;
    As<CIDownOflFileInfo>(handle)->SetQueryInfo(text, begin, end);
    return 0;
}
SVRLINK_API int SVRLINK_OFLSetGetFileInfoCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_OFLStartGetOflFileInfo(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_OFLStopGetFileInfo(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_OFLCloseGetFileInfo(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Offline tasks

SVRLINK_API int SVRLINK_OFLOpenGetDevOflTask(SVRLINK_DOWNHANDLE* handle) { return DownOpen<CIDownDevOflTask>(handle); }
// Offline tasks and offline files are separate families in spite of their common prefix: this
// casts to CIDownDevOflTask, so a handle from SVRLINK_OFLOpenGetFileInfo must not come here.
SVRLINK_API int SVRLINK_OFLSetGetDevTaskInfo(SVRLINK_DOWNHANDLE handle, const char* text, int value)
{
    if (handle == nullptr)
        return 1;
    As<CIDownDevOflTask>(handle)->SetTaskInfo(text, value);
    return 0;
}
SVRLINK_API int SVRLINK_OFLSetGetDevTaskCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn)
{
    return DownSetRecordCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_OFLStartGetDevTask(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_OFLStopGetDevTask(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_OFLCloseGetDevTask(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Reminders

SVRLINK_API int SVRLINK_RMOpenRemindInfo(SVRLINK_DOWNHANDLE* handle, uint32_t kind, const SYSTEMTIME* time)
{
    // Both inputs go to the constructor and have no setter export, so asking for another kind or
    // time means opening another download.
    return DownOpen<CIDownRemaindInfo>(handle, kind, time);
}
SVRLINK_API int SVRLINK_RMSetRemindInfoCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkSubKindCallback fn)
{
    return DownSetSubKindCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_RMStartRemindInfo(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_RMStopRemindInfo(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_RMCloseRemindInfo(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// Transparent data

SVRLINK_API int SVRLINK_OpenUserTransparent(SVRLINK_DOWNHANDLE* handle)
{
    return DownOpen<CIDownConfigDataTransparent>(handle);
}
// The length has to match the block, since nothing here can measure it from the pointer.
SVRLINK_API int SVRLINK_SetUserTransData(SVRLINK_DOWNHANDLE handle, const void* data, int length)
{
    if (handle == nullptr)
        return 1;
    As<CIDownConfigDataTransparent>(handle)->SetData(data, length);
    return 0;
}
SVRLINK_API int SVRLINK_RegUserTransparentCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRawCallback fn)
{
    return DownSetRawCB(handle, user, fn);
}
SVRLINK_API int SVRLINK_StartUserTransparent(SVRLINK_DOWNHANDLE handle) { return DownStart(handle); }
SVRLINK_API int SVRLINK_StopUserTransparent(SVRLINK_DOWNHANDLE handle) { return DownStop(handle); }
SVRLINK_API int SVRLINK_CloseUserTransparent(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }

// One-shot changes

SVRLINK_API int SVRLINK_CMDAddMapLine(const void* line, void* user, SvrLinkRecordCallback fn,
                                      SVRLINK_DOWNHANDLE* handle)
{
    // The record is tested before the handle, so DownRefuse may meet a null handle too; the result
    // is 1 in both cases.
    if (line == nullptr)
        return DownRefuse(handle);
    return DownOneShot<CIDownConfigAddMapLine>(handle, user, fn, line);
}
SVRLINK_API int SVRLINK_MCSetDevOliResistance(const void* records, int count, void* user, SvrLinkRecordCallback fn,
                                              SVRLINK_DOWNHANDLE* handle)
{
    // List forms carry a count beside the pointer and pass both on as given, so an empty list is
    // left to the kind; only single records are refused here when null.
    return DownOneShot<CIDownSetDevOliResistance>(handle, user, fn, records, count);
}
SVRLINK_API int SVRLINK_MCSetDevSnapshotPlan(const void* records, int count, void* user, SvrLinkRecordCallback fn,
                                             SVRLINK_DOWNHANDLE* handle)
{
    return DownOneShot<CIDownSetDevSnapshotPlan>(handle, user, fn, records, count);
}
SVRLINK_API int SVRLINK_MCSetDevFence(const void* fence, const char* ids, int count, void* user,
                                      SvrLinkRecordCallback fn, SVRLINK_DOWNHANDLE* handle)
{
    // Just the fence is a required record; the device ids and their count go through as a list.
    if (fence == nullptr)
        return DownRefuse(handle);
    return DownOneShot<CIDownSetDevDevFence>(handle, user, fn, fence, ids, count);
}
// Takes numeric fence ids, while SVRLINK_MCSetDevFence takes device ids as text.
SVRLINK_API int SVRLINK_MCDelDevFence(const uint32_t* fenceIds, int count, void* user, SvrLinkRecordCallback fn,
                                      SVRLINK_DOWNHANDLE* handle)
{
    return DownOneShot<CIDownDelDevDevFence>(handle, user, fn, fenceIds, count);
}
SVRLINK_API int SVRLINK_MCSetDevOflTask(const void* task, void* user, SvrLinkRecordCallback fn,
                                        SVRLINK_DOWNHANDLE* handle)
{
    if (task == nullptr)
        return DownRefuse(handle);
    return DownOneShot<CIDownSetDevOflTask>(handle, user, fn, task);
}
SVRLINK_API int SVRLINK_MCCopyDevOflTask(const char* ids, int value, int count, const char* text, void* user,
                                         SvrLinkRecordCallback fn, SVRLINK_DOWNHANDLE* handle)
{
    // Here count is the third argument, after value, unlike in the neighbouring exports. Both are
    // ints, so exchanging them would compile without a warning.
    return DownOneShot<CIDownCopyDevOflTask>(handle, user, fn, ids, value, count, text);
}
SVRLINK_API int SVRLINK_MCSetMulDevOflTask(const char* ids, int count, int valueA, int valueB, void* user,
                                           SvrLinkRecordCallback fn, SVRLINK_DOWNHANDLE* handle)
{
    // In this call count directly follows ids, with the two values after it; keep this order apart
    // from that of SVRLINK_MCCopyDevOflTask.
    return DownOneShot<CIDownSetMulDevOflTask>(handle, user, fn, ids, count, valueA, valueB);
}
SVRLINK_API int SVRLINK_MCDelDevOflTask(const char* ids, int count, void* user, SvrLinkRecordCallback fn,
                                        SVRLINK_DOWNHANDLE* handle)
{
    return DownOneShot<CIDownDelDevOflTask>(handle, user, fn, ids, count);
}
SVRLINK_API int SVRLINK_MCAddDevDloadTask(const void* records, int count, void* user, SvrLinkRecordCallback fn,
                                          SVRLINK_DOWNHANDLE* handle)
{
    return DownOneShot<CIDownSetDevDloadTask>(handle, user, fn, records, count);
}
// Names the tasks by number, where SVRLINK_MCDelDevOflTask takes ids as text.
SVRLINK_API int SVRLINK_MCDelDevDloadTask(const uint32_t* taskIds, int count, void* user, SvrLinkRecordCallback fn,
                                          SVRLINK_DOWNHANDLE* handle)
{
    return DownOneShot<CIDownDelDevDloadTask>(handle, user, fn, taskIds, count);
}
// Releases a one-shot of whatever kind, because DownClose needs only the base class. It may be
// called from the download's own callback; it then returns without waiting and the helper thread
// does the delete.
SVRLINK_API int SVRLINK_CMDReleaseHandle(SVRLINK_DOWNHANDLE handle) { return DownClose(handle); }
