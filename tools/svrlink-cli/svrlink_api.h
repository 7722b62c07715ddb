/*
 * Holds a table of function pointers, one for each library function the program calls, typed from
 * the library's own header. Bind must succeed before a call goes through a member, and the library
 * has to stay loaded for as long as the pointers are used.
 */
#pragma once
// The exports of libsvrlink.so this program uses, bound by name from the
// loaded library, as the program binds them.
#include "libsvrlink/svrlink.h"
#include "platform/dyn_lib.h"

#include <string>

namespace cli {

// The member name is part of the lookup: Bind puts SVRLINK_ in front of it to form the export
// name. A new member therefore needs the exact suffix of its function and an entry in Bind's list;
// without the entry it stays null and Bind still returns true.
struct SvrlinkApi {
    // decltype only reads the declaration and doesn't use the function, so these lines create no
    // link-time need for the library, while a changed signature in its header still reaches the
    // callers as a compile error.
    decltype(&SVRLINK_Initialize) Initialize = nullptr;
    decltype(&SVRLINK_UnInitialize) UnInitialize = nullptr;
    decltype(&SVRLINK_RegLoginMsg) RegLoginMsg = nullptr;
    decltype(&SVRLINK_LoginDirSvr) LoginDirSvr = nullptr;
    decltype(&SVRLINK_LogoutDirSvr) LogoutDirSvr = nullptr;
    decltype(&SVRLINK_GetSvrVersion) GetSvrVersion = nullptr;
    decltype(&SVRLINK_VROpenVehiRun) VROpenVehiRun = nullptr;
    decltype(&SVRLINK_VRSetRunningCB) VRSetRunningCB = nullptr;
    decltype(&SVRLINK_VRAddDevice) VRAddDevice = nullptr;
    decltype(&SVRLINK_VRStartVRChan) VRStartVRChan = nullptr;
    decltype(&SVRLINK_VRStopVRChan) VRStopVRChan = nullptr;
    decltype(&SVRLINK_VRCloseVehiRun) VRCloseVehiRun = nullptr;
    decltype(&SVRLINK_VAOpenVehiAlarm) VAOpenVehiAlarm = nullptr;
    decltype(&SVRLINK_VASetAlarmInfoCB) VASetAlarmInfoCB = nullptr;
    decltype(&SVRLINK_VASetAlarmDevice) VASetAlarmDevice = nullptr;
    decltype(&SVRLINK_VAStartVAChan) VAStartVAChan = nullptr;
    decltype(&SVRLINK_VAStopVAChan) VAStopVAChan = nullptr;
    decltype(&SVRLINK_VACloseVehiAlarm) VACloseVehiAlarm = nullptr;
    decltype(&SVRLINK_DEVOpenDevDownEx) DEVOpenDevDownEx = nullptr;
    decltype(&SVRLINK_DEVRegDevDownCBEx) DEVRegDevDownCBEx = nullptr;
    decltype(&SVRLINK_DEVStartDevDownEx) DEVStartDevDownEx = nullptr;
    decltype(&SVRLINK_DEVStopDevDownEx) DEVStopDevDownEx = nullptr;
    decltype(&SVRLINK_DEVCloseDevDownEx) DEVCloseDevDownEx = nullptr;

    // Binds every function; false with the first missing name in error.
    bool Bind(const platform::DynLib& library, std::string& error);
};

} // namespace cli
