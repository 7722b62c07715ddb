// The settings hosts' restart on closing.
#include "tarvenor/shell/settings/settings_host_restart.h"

#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"

namespace settings_host {

RestartHook DefaultRestart()
{
    // The services are looked up when the hook runs, not when it is made, so a host may be built
    // before they exist.
    return [] {
        if (IAppServices* app = GetAppServices())
            app->RestartClient();
    };
}

void EndHost(const std::vector<wxWeakRef<wxWindow>>& pages, CDlgSystemSetMax*& container, const RestartHook& restart)
{
    // Pages go before the container, their parent. The restart comes last, when the caller's
    // pointer is already null.
    for (const wxWeakRef<wxWindow>& page : pages)
        if (page)
            page->Destroy();
    if (container)
        container->Destroy();
    container = nullptr;
    if (restart)
        restart();
}

} // namespace settings_host
