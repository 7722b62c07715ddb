// The login exports: thin calls on the process-wide directory login.
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/svrlink.h"

#include <type_traits>

// Forwards each login export to the single CIDirLogin that GetInstance supplies. There is no
// handle, so callers in the process share one login, one message callback and one session. The
// assert keeps the public callback type identical to the internal one, which lets the pointer pass
// without a cast.
static_assert(std::is_same_v<SVRLINK_LoginMsgCB, LoginMsgCB>);

SVRLINK_API int SVRLINK_RegLoginMsg(void* user, SVRLINK_LoginMsgCB fn)
{
    // Registration has no failure result: 0 is returned in each case.
    CIDirLogin::GetInstance()->SetLoginMsgCB(user, fn);
    return 0;
}

SVRLINK_API int SVRLINK_LoginDirSvr(const char* address, int port, const char* first, const char* userName,
                                    const char* password, int mode)
{
    // The conversion to unsigned wraps, so a mode of -1 arrives as 4294967295.
    return CIDirLogin::GetInstance()->LoginDirSvr(address, port, first, userName, password,
                                                  static_cast<uint32_t>(mode));
}

SVRLINK_API int SVRLINK_LogoutDirSvr()
{
    // SVRLINK_UnInitialize makes this same call before it deletes the instance, so a login still
    // open then is logged out there.
    return CIDirLogin::GetInstance()->Logout();
}

SVRLINK_API int SVRLINK_GetDirSvr(char* address, int addressSize, int* port, char* session, int sessionSize)
{
    return CIDirLogin::GetInstance()->GetDirSvr(address, addressSize, port, session, sessionSize);
}

SVRLINK_API int SVRLINK_SetUserSvrInfo(const char* address, int port)
{
    return CIDirLogin::GetInstance()->SetUserSvrInfo(address, port);
}

SVRLINK_API int SVRLINK_GetSvrVersion()
{
    return static_cast<int>(CIDirLogin::GetInstance()->GetSvrVersion());
}

SVRLINK_API int SVRLINK_GetSession(char* buffer, int size)
{
    return CIDirLogin::GetInstance()->GetSession(buffer, size);
}

SVRLINK_API int SVRLINK_CheckLogin(const char* userName, const char* password, const char* address, int port)
{
    return CIDirLogin::GetInstance()->CheckLogin(userName, password, address, port);
}

SVRLINK_API int SVRLINK_CheckOnline(const char* text, const char* address, int port)
{
    return CIDirLogin::GetInstance()->CheckOnline(text, address, port);
}

SVRLINK_API int SVRLINK_FreePresetGet(const char* devIdno, uint32_t value, const char* address, int port,
                                      uint32_t* result)
{
    return CIDirLogin::GetInstance()->FreePresetGet(devIdno, value, address, port, result);
}
