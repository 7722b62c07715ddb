// The login window's ties to the application object and the main window.
#include "tarvenor/shell/login/dlg_login.h"

#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

LoginHost DefaultLoginHost()
{
    LoginHost host;
    host.isMainWindowWaiting = [] {
        CTarvenorApp* app = GetTarvenorApp();
        return app != nullptr && app->GetMainWindow() != nullptr && app->IsMainWindowWaiting();
    };
    host.onLoginFinished = [](bool loggedIn) {
        if (CTarvenorApp* app = GetTarvenorApp())
            app->OnLoginFinished(loggedIn ? 1 : 0);
    };
    host.signalLoggedIn = [] {
        CTarvenorApp* app = GetTarvenorApp();
        if (app == nullptr || app->GetMainWindow() == nullptr)
            return;
        app->GetMainWindow()->Raise();
        app->GetMainWindow()->SignalLoginResult(1);
    };
    host.setLoginUser = [](const wxString& user, const wxString& server) {
        if (CTarvenorApp* app = GetTarvenorApp()) {
            app->m_strLoginUser = user.ToStdWstring();
            app->m_strLoginServer = server.ToStdWstring();
        }
    };
    // The main window sends UM_LOGIN_DONE to its work area itself, once it
    // has started the work area's panes after the login.
    host.postLoginDone = [] {};
    return host;
}
