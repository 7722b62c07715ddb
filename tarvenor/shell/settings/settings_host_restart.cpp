// The settings hosts' restart on closing.
#include "tarvenor/shell/settings/settings_host_restart.h"

#include "tarvenor/shell/app/tarvenor_app.h"

namespace settings_host {

RestartHook DefaultRestart()
{
    return [] {
        CTarvenorApp* app = GetTarvenorApp();
        if (CMelbrantDlg* main = app ? app->GetMainWindow() : nullptr)
            main->RestartClient();
    };
}

} // namespace settings_host
