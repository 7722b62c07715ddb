#pragma once
// The application's services to the windows below it (shell/services/app_services.h).
#include <memory>

class CTarvenorApp;
class IAppServices;

std::unique_ptr<IAppServices> MakeAppServices(CTarvenorApp& app);
