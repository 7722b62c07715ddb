/*
 * Forwards each question to the process-wide directory login, so the first call may create that
 * instance.
 */
#include "libsvrlink/login/login_state.h"

#include "libsvrlink/login/dir_login.h"

LoginServer LoginCurrentServer()
{
    return CIDirLogin::GetInstance()->CurrentServer();
}

uint32_t LoginServerKind()
{
    return CIDirLogin::GetInstance()->GetSvrVersion();
}

bool LoginEstablished()
{
    return CIDirLogin::GetInstance()->IsLoggedIn();
}
