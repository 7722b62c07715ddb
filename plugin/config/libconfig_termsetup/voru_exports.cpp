// The plug-in's entry points.
#include "plugin/config/libconfig_termsetup/voru_api.h"

#include "controls/base/language.h"
#include "platform/code_page.h"
#include "plugin/config/libconfig_termsetup/exchange/exchange_context.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_main.h"
#include "plugin/config/libconfig_termsetup/pages/page_host_slot.h"

#include <wx/window.h>

namespace {

// Harmless when no window is open, so both the close message and a new display can call it without
// checking first.
void ClosePageHost()
{
    CDlgMain* closing = termsetup::OpenPageHost();
    if (!closing)
        return;
    // The slot is emptied before the teardown starts, so nothing that asks for the open window
    // from here on gets one that is being deleted.
    termsetup::SetOpenPageHost(nullptr);
    closing->DestroyPages();
    closing->Destroy(); // a child window is deleted at once
}

// The module's teardown: the language table goes with it.
struct TermsetupModuleLife {
    ~TermsetupModuleLife()
    {
        CLanguage::GetInstance();
        CLanguage::ReleaseInstance();
    }
};
// Exists only for its destructor, which runs when the library is unloaded or the process exits.
TermsetupModuleLife g_termsetupModuleLife;

} // namespace

int VORU_SetLangPath(const char* path)
{
    std::wstring wide;
    if (path)
        wide = platform::AnsiToWide(path);
    // A null or empty path leaves the language file as it was, and the host still gets 1.
    if (!wide.empty())
        CLanguage::GetInstance()->SetLanguageFile(wide);
    return 1;
}

int VORU_GetDisplayWidth()
{
    return 1000;
}

int VORU_GetDisplayHeight()
{
    return 600;
}

void VORU_SetConfigFunction(ConfigExchangeFunc exchange, ConfigFileFunc file, void* user)
{
    // Nothing is called here: the pointers are only stored, a later call replaces them, and
    // whatever user points to stays the host's.
    termsetup::ExchangeContext& context = termsetup::Context();
    context.exchange = exchange;
    context.file = file;
    context.user = user;
}

void VORU_SetConfigFunctionEx(ConfigExchangeFuncEx exchange, int value)
{
    termsetup::ExchangeContext& context = termsetup::Context();
    context.exchangeEx = exchange;
    context.extendedFlag = value;
}

void* VORU_DisplayConfig(void* parent, const char* /*path*/)
{
    // A null parent returns before ClosePageHost, so a window already open stays open.
    auto* parentWindow = static_cast<wxWindow*>(parent);
    if (!parentWindow)
        return nullptr;
    // One window at a time: a second display replaces the first.
    ClosePageHost();
    const termsetup::ExchangeContext& context = termsetup::Context();
    // Type and model come from the last VORU_IsEnableDll that returned 1, so that call has to come
    // before this one.
    auto* window = new CDlgMain(parentWindow, context.deviceType, context.deviceModel);
    termsetup::SetOpenPageHost(window);
    window->SetSize(parentWindow->GetClientSize());
    window->Move(0, 0);
    window->Show();
    window->Refresh();
    // Selecting the first page reads it before the host gets control back.
    window->InitPages();
    return nullptr;
}

int VORU_DllPreTranslateMessage(MSG* msg)
{
    if (!msg)
        return 0;
    // Closing does not claim the message by itself; control goes on to the test below.
    if (msg->message == voru::kWmClose && termsetup::OpenPageHost())
        ClosePageHost();
    if (msg->wParam == voru::kVkEscape)
        return 1;
    // The toolkit does the pages' dialog keys itself.
    return 0;
}

int VORU_SaveLocalCfgFile(const char* /*path*/, int /*flag*/)
{
    return 1;
}

int VORU_SetDevChannelNum(unsigned count)
{
    // Accepts 1 to 15. With 0 or 16 the call returns 0 and the count stored earlier stays in
    // force.
    if (count < 1 || count > 15)
        return 0;
    termsetup::Context().channelCount = count;
    return 1;
}

int VORU_IsEnableDll(int deviceType, int deviceModel, int hostFlag)
{
    // A refusal leaves the context untouched, so asking about another device type does not disturb
    // an accepted one. For type 6 and flag 0 any model is taken and kept.
    if (deviceType != 6 || hostFlag != 0)
        return 0;
    termsetup::ExchangeContext& context = termsetup::Context();
    context.deviceType = 6;
    context.deviceModel = deviceModel;
    context.hostFlag = 0;
    return 1;
}

int VORU_IsLoadConfigFile()
{
    return 0;
}

int VORU_ActivePage()
{
    return 1;
}
