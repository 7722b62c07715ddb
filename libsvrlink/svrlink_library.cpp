// Loading and unloading of the library, its start and stop, the retry count
// and the MD5 helper.
#include "base/log_writer.h"
#include "base/md5_digest.h"
#include "base/sock.h"
#include "libmedialink/medialink.h"
#include "libsvrlink/login/dev_change.h"
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/session/retry_count.h"
#include "libsvrlink/svrlink.h"
#include "components/libsubslink/subslink.h"

#include <atomic>
#include <cstdlib>

namespace {

// Set by SVRLINK_Initialize, cleared by SVRLINK_UnInitialize.
std::atomic<bool> g_initialised{false};

__attribute__((constructor)) void OnLoad()
{
    if (CLogWriter* log = CLogWriter::GetInstance())
        log->SetModuleName("libsvrlink");
    SockStartup();
}

// The teardown is explicit (SVRLINK_UnInitialize). A caller that never
// called it gets it here, at unload or exit: registered at the end of the
// first SVRLINK_Initialize, this runs before the destructors of everything
// made up to then (the login object, the media library's globals), so the
// logout datagrams still go out before the sockets close. A destructor
// function would run only after the static objects are gone.
void AtUnload()
{
    if (g_initialised.load())
        SVRLINK_UnInitialize();
}

__attribute__((destructor)) void OnUnload()
{
    SockCleanup();
}

} // namespace

SVRLINK_API int SVRLINK_Initialize(int /*unused*/)
{
    MEDIALINK_Initialize(0, 128, 2000, 2);
    SUBSLINK_Initialize(1);
    static std::atomic<bool> registered{false};
    if (!registered.exchange(true))
        std::atexit(&AtUnload);
    g_initialised.store(true);
    return 0;
}

SVRLINK_API int SVRLINK_UnInitialize()
{
    g_initialised.store(false);
    // Logging out first: the worker sends the logouts before its socket closes.
    CIDirLogin::GetInstance()->Logout();
    CIDirLogin::DeleteInstance();
    CIDirDev::DeleteInstance();
    MEDIALINK_UnInitialize();
    return SUBSLINK_UnInitialize();
}

SVRLINK_API int SVRLINK_SetRecntCount(int count)
{
    SvrlinkSetRetryCount(count <= 0 ? 1 : (count >= 10 ? 10 : count));
    return count;
}

SVRLINK_API int SVRLINK_Md5Encrypt(const char* text, char* buffer, int length)
{
    return Md5EncryptText(text, buffer, length);
}
