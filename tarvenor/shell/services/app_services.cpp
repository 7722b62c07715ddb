// The application services' process-wide slot.
#include "tarvenor/shell/services/app_services.h"

namespace {

IAppServices* g_services = nullptr;

} // namespace

IAppServices* GetAppServices() { return g_services; }

void SetAppServices(IAppServices* services) { g_services = services; }
