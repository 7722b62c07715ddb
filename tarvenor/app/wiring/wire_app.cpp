// The application services over the application object and its main window.
#include "tarvenor/app/wiring/wire_app.h"

#include "controls/window/messaging.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_services.h"

namespace {

// The message box result when nothing asked.
constexpr int kAnswerNo = 7;

class CAppServices : public IAppServices {
public:
    explicit CAppServices(CTarvenorApp& app) : m_app(app) {}

    wnd::TargetId MainWindowTarget() override
    {
        CMelbrantDlg* main = m_app.GetMainWindow();
        return main ? main->GetTargetId() : wnd::kNoTarget;
    }
    uint32_t LastInputTick() override { return m_app.GetLastInputTick(); }
    void StampInput() override { m_app.StampInput(); }
    std::wstring WebUrlSession(bool clientType) override { return m_app.GetWebUrlSession(clientType); }
    int ShowNotice(int mode, int items, bool modal, long owner, const std::wstring& body,
                   const std::wstring& title) override
    {
        return m_app.ShowNotice(mode, items, modal, owner, body, title);
    }
    wxWindow* ShowPopupTip(const std::wstring& text, const std::wstring& title, bool nearCursor, int seconds) override
    {
        CMelbrantDlg* main = m_app.GetMainWindow();
        return main ? main->ShowPopupTip(text, title, nearCursor, seconds) : nullptr;
    }
    bool RequestAreaWindow(const std::string& window, const std::vector<long>& values) override
    {
        CMelbrantDlg* main = m_app.GetMainWindow();
        return main && main->RequestAreaWindow(window, values);
    }
    int NoteRestartNeeded(int changed, int bit) override
    {
        CMelbrantDlg* main = m_app.GetMainWindow();
        return main ? main->NoteRestartNeeded(changed, bit) : kAnswerNo;
    }
    void RestartClient() override
    {
        if (CMelbrantDlg* main = m_app.GetMainWindow())
            main->RestartClient();
    }
    void RequestRestart() override
    {
        m_app.SetRestart(true);
        if (CMelbrantDlg* main = m_app.GetMainWindow())
            wnd::Post(main->GetTargetId(), mainmsg::UM_CONFIRM_EXIT, 0, 0);
    }

private:
    CTarvenorApp& m_app;
};

} // namespace

std::unique_ptr<IAppServices> MakeAppServices(CTarvenorApp& app) { return std::make_unique<CAppServices>(app); }
