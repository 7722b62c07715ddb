// The device-change export.
#include "libsvrlink/login/dev_change.h"
#include "libsvrlink/svrlink.h"

#include <type_traits>

// Hands the caller's device-change callback to the CIDirDev instance; the assert keeps both
// callback types identical.
static_assert(std::is_same_v<SVRLINK_DevChangeCB, DevChangeCB>);

SVRLINK_API int SVRLINK_DEVDeviceChangeCB(void* user, SVRLINK_DevChangeCB fn)
{
    CIDirDev::GetInstance()->SetDevChangeCB(user, fn);
    return 0;
}
