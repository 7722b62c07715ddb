// The application services over the application object and its main window,
// the device pane behind the fleet view's slot, and the bottom bar's toggles.
#include "tarvenor/app/wiring/wire_app.h"

#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/main_thread.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/settings/library_objects.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/panes/device_pane_link.h"
#include "tarvenor/fleet/realtime/check_scope_tree.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_services.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace {

// The message box result when nothing asked.
constexpr int kAnswerNo = 7;

// Holds the application object and asks it for the main window anew in each call that needs one,
// so no window pointer can go stale here. While there is no main window the answers are neutral:
// wnd::kNoTarget, a null window, false or kAnswerNo.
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
        // The flag is set before the message is posted, so it already stands when the exit is
        // handled. Without a main window only the flag is set.
        m_app.SetRestart(true);
        // Posted, not sent: the caller returns before the confirmation starts.
        if (CMelbrantDlg* main = m_app.GetMainWindow())
            wnd::Post(main->GetTargetId(), mainmsg::UM_CONFIRM_EXIT, 0, 0);
    }

private:
    // A plain reference, so the application object must outlive the services made for it.
    CTarvenorApp& m_app;
};

} // namespace

std::unique_ptr<IAppServices> MakeAppServices(CTarvenorApp& app) { return std::make_unique<CAppServices>(app); }

namespace wiring {

namespace {

constexpr unsigned kTreeUnchecked = 1;
constexpr unsigned kTreeChecked = 3;

// The real-time list's requests of the device tree. They come from the main
// thread and from the list's worker; the tree is touched on the main thread
// only, through the main window's target id, so a request that arrives after
// the window went finds nothing.
class CMainDevicePaneLink : public IDevicePaneLink {
public:
    // Keeps the window's target id and no pointer, since requests can outlast the window.
    explicit CMainDevicePaneLink(CMelbrantDlg& main) : m_mainTarget(main.GetTargetId()) {}

    void CheckVehicleItem(int vehicleId, bool checked) override
    {
        // The id and the tick are captured by value because the action may run after this call has
        // returned.
        OnMainThread([vehicleId, checked](CDlgPaneDev& pane) {
            CDGTreeCtrl* tree = pane.GetTree();
            // Null without a tree or when the vehicle has no item in it; the request is then
            // dropped.
            HTREEITEM item = tree ? Mgr().FindVehicleItem(tree, vehicleId) : nullptr;
            if (!item)
                return;
            // The state alone: the tree's own tick message would hand the
            // vehicle back to the list that asked.
            const unsigned state = INDEXTOSTATEIMAGEMASK(checked ? kTreeChecked : kTreeUnchecked);
            // The mask limits the change to the state image bits, so selection and expansion stay
            // as they are. Ticked, index 3 is shifted by 12 bits to 0x3000; unticked, index 1
            // gives 0x1000.
            tree->SetItemState(item, state, TVIS_STATEIMAGEMASK);
            tree->SetSubtreeCheck(item, state);
            // Comes last, when the item and everything below it already carry the new state.
            CDGTreeCtrl::UpdateParentChecks(*tree, item, state);
        });
    }
    void SelectVehicleItem(int vehicleId) override
    {
        OnMainThread([vehicleId](CDlgPaneDev& pane) { pane.SelectVehicleItem(vehicleId); });
    }
    void RevealVehicle(int vehicleId) override
    {
        // Scrolls the item into view and leaves the selection alone, unlike SelectVehicleItem.
        OnMainThread([vehicleId](CDlgPaneDev& pane) {
            CDGTreeCtrl* tree = pane.GetTree();
            if (HTREEITEM item = tree ? Mgr().FindVehicleItem(tree, vehicleId) : nullptr)
                tree->EnsureVisible(item);
        });
    }
    void RecalcCheckScope(int scope, int id) override
    {
        OnMainThread([scope, id](CDlgPaneDev& pane) {
            if (CDGTreeCtrl* tree = pane.GetTree())
                realtime::RecalcTreeChecks(*tree, scope, id);
        });
    }

private:
    static CDevCtrlMgr& Mgr() { return *CStaticObject<CDevCtrlMgr>::GetInstance(); }

    // Runs the action at once when the caller is on the main thread, so its effect is there on
    // return. From another thread it is queued with CallAfter and the caller goes on without
    // waiting. Without an application object the request is dropped.
    template <typename Action>
    void OnMainThread(Action action) const
    {
        // A local copy keeps `this` out of the lambda, so a queued action stays valid even if the
        // link is destroyed first.
        const wnd::TargetId target = m_mainTarget;
        auto run = [target, action]() {
            // Looked up when the action runs, not when it was requested. The cast gives null for a
            // missing window and for a target of another class.
            auto* main = dynamic_cast<CMelbrantDlg*>(wnd::FindTarget(target));
            if (CDlgPaneDev* pane = main ? main->GetPaneDev() : nullptr)
                action(*pane);
        };
        if (wnd::IsMainThread())
            run();
        else if (wxTheApp)
            wxTheApp->CallAfter(run);
    }

    const wnd::TargetId m_mainTarget;
};

// The link one main window installed, so that only it takes it away.
std::shared_ptr<CMainDevicePaneLink> g_devicePaneLink;

} // namespace

void ConnectApp(CMelbrantDlg& main)
{
    // Kept here as well as in the slot, so that DisconnectApp can tell whether the slot still
    // holds this link.
    g_devicePaneLink = std::make_shared<CMainDevicePaneLink>(main);
    SetCurrentDevicePane(g_devicePaneLink);
}

void DisconnectApp(CMelbrantDlg&)
{
    // A link that someone else put in the slot since then is left in place.
    if (g_devicePaneLink && GetCurrentDevicePane() == g_devicePaneLink)
        SetCurrentDevicePane(nullptr);
    g_devicePaneLink.reset();
}

std::function<void()> BottomCamPaneButtonWithin(wxWindow& within)
{
    return [window = wxWeakRef<wxWindow>(&within)] {
        // The top-level window is found at each call, so a pane that has moved to another frame
        // refreshes the bar of the frame it is in now. The weak reference is null once `within` is
        // destroyed.
        auto* main = window ? dynamic_cast<CMelbrantDlg*>(wxGetTopLevelParent(window.get())) : nullptr;
        if (CDlgBottom* bottom = main ? main->GetBottom() : nullptr)
            bottom->UpdateCamPaneButton();
    };
}

} // namespace wiring
