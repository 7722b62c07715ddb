// tarvenor [--server ADDR] [--user NAME] [--password-env VAR] [--auto-login] [--exit-after-login]
//
// The desktop client. --server and --user fill the login window; the
// password comes from the login window, or from the environment variable
// named by --password-env (never from the command line). --auto-login
// presses the login button; --exit-after-login closes the program once the
// main window has started (scripts and tests use it).
#include "tarvenor/app/application/tarvenor_app.h"

#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(CTarvenorApp);

int main(int argc, char** argv)
{
    auto* app = new CTarvenorApp;
    wxApp::SetInstance(app);
    const int status = wxEntry(argc, argv);
    return status == -1 ? 0 : status;
}
