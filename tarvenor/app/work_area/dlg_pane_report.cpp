// The page plug-in pane.
#include "tarvenor/app/work_area/dlg_pane_report.h"

#include "base/log_writer.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libsvrlink/svrlink.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/plugins/plugin_report_entity.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

#include <wx/dcclient.h>
#include <wx/event.h>
#include <wx/utils.h>
#include <wx/stattext.h>

#include <cstring>

namespace {

// Gives a plug-in's page a home in a pane and carries traffic both ways. Open runs the plug-in's
// start-up in a fixed order and keeps the window handle it returns, which Resize and PassKey then
// hand back with their calls. In the other direction, queued thread events pass the filter in
// OnPluginEvent and end in the handlers registered with OnMessage. The rest of the program is
// reached through Environment, whose defaults are the functions below; an empty entry is skipped
// or replaced by an empty result.
CLogWriter* ReportPaneLog() { return CLogWriter::GetInstance(); }

// Fills just the inputs its edition needs and leaves the rest at their defaults for
// ChooseStartAddress. Editions 19 and 24 come before 10, and the application's session is asked
// for when none of the three applies.
report_pane_rules::StartAddress CurrentStartAddress()
{
    report_pane_rules::AddressInputs in;
    in.edition19 = work_area_state::Edition(19);
    in.edition24 = work_area_state::Edition(24);
    in.edition10 = work_area_state::Edition(10);
    if (in.edition19 || in.edition24) {
        in.loginHost = CStaticObject<CMgrAppInfo>::GetInstance()->GetDirSvrIP(1);
    } else if (in.edition10) {
        in.webGis = work_area_state::Settings().ReadIniStr(INI_ID_WEB_GIS);
        char address[256] = {};
        char session[65] = {};
        int port = 0;
        // Zero means success; otherwise dirSession stays empty. The length is limited to 64, so a
        // session that fills all 65 bytes without a terminator is not read past its buffer.
        if (SVRLINK_GetDirSvr(address, sizeof(address), &port, session, sizeof(session)) == 0)
            in.dirSession = platform::Utf8ToWide(std::string(session, strnlen(session, sizeof(session) - 1)));
    } else if (CTarvenorApp* app = GetTarvenorApp()) {
        in.webUrlSession = app->GetWebUrlSession(true);
    }
    return report_pane_rules::ChooseStartAddress(in);
}

// An empty result means the configuration is not loaded yet, and Open then sends the plug-in none.
std::optional<_tagUserMapConfig> LoadedMapConfig()
{
    CUserMapConfig* config = CStaticObject<CUserMapConfig>::GetInstance();
    if (!config->IsLoadUserMapConfigFinish())
        return std::nullopt;
    return config->GetUserMapConfig();
}

void ReloadDevices(intptr_t code)
{
    CLogWriter::Write(ReportPaneLog(), 2, "CDlgPaneReport device data changed (%ld)", static_cast<long>(code));
    if (work_area_state::Edition(15))
        CLogWriter::Write(ReportPaneLog(), 2, "CDlgPaneReport the edition hook's cache is not kept here yet");
    CTarvenorApp* app = GetTarvenorApp();
    CMelbrantDlg* main = app ? app->GetMainWindow() : nullptr;
    // Without an application, main window or device pane this part is skipped, and only the refill
    // at the end runs. LoadDevInfo comes first because the preview's titles are taken from the
    // reloaded names.
    if (CDlgPaneDev* devices = main ? main->GetPaneDev() : nullptr) {
        devices->LoadDevInfo();
        // The cells' titles and channels follow the reloaded names.
        if (CDlgPanePreview* preview = main->GetPanePreview())
            preview->RefreshChannels();
        devices->InitGPSSubscription(1);
    }
    CDevCtrlMgr::GetInstance()->ReFillDevInfo(nullptr);
}

} // namespace

CDlgPaneReport::Environment CDlgPaneReport::DefaultEnvironment()
{
    return Environment{CurrentStartAddress, LoadedMapConfig, ReloadDevices};
}

CDlgPaneReport::CDlgPaneReport(wxWindow* parent, wxWindowID id, Environment environment)
    : CMessageWindowT<wxPanel>(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_environment(std::move(environment))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Nothing in this class shows it again, but Resize keeps it at the size of the client area.
    m_placeholder = new wxStaticText(this, IDC_PLACEHOLDER, wxString(), wxPoint(0, 0), GetClientSize());
    m_placeholder->Hide();

    // Accepted without any effect, so that a notice is not logged as a message not taken.
    OnMessage(WM_PLUGIN_NOTICE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
    OnMessage(WM_PLUGIN_DEVICES_CHANGED, [this](WPARAM, LPARAM code, wnd::MessagePayload&) {
        // A code of -2 means unchanged and stops here; a code of 5, for example, goes on to
        // devicesChanged.
        if (code != pageplugin::kDevicesUnchanged && m_environment.devicesChanged)
            m_environment.devicesChanged(code);
        return LRESULT(0);
    });
    // A queued event is handled in the main thread, so a plug-in may post from a thread of its own
    // and the handlers can still touch windows.
    Bind(wxEVT_THREAD, &CDlgPaneReport::OnPluginEvent, this);
    Bind(wxEVT_CHAR_HOOK, &CDlgPaneReport::OnCharHook, this);
    Bind(wxEVT_KEY_UP, &CDlgPaneReport::OnKeyUp, this);
    Bind(wxEVT_SIZE, &CDlgPaneReport::OnSizePane, this);
    Bind(wxEVT_PAINT, &CDlgPaneReport::OnPaintPane, this);
}

CDlgPaneReport::~CDlgPaneReport() = default;

wxWindow* CDlgPaneReport::GetPlaceholder() const { return m_placeholder; }

void CDlgPaneReport::Attach(CPluginReportEntity* plugin)
{
    if (Open(plugin))
        Resize();
}

int CDlgPaneReport::Open(CPluginReportEntity* plugin)
{
    // Null is stored as well, after which SendToPlugin and PassKey pass nothing on.
    m_pPlugin = plugin;
    if (!plugin)
        return 0;
    plugin->Initialize();
    const report_pane_rules::StartAddress start =
        m_environment.startAddress ? m_environment.startAddress() : report_pane_rules::StartAddress{};
    // The log gets the result of LoggableAddress instead of the address itself, which can be built
    // from a session.
    CLogWriter::Write(ReportPaneLog(), 2, "CDlgPaneReport::Open %s %d",
                      platform::WideToUtf8(report_pane_rules::LoggableAddress(start.url)).c_str(), start.flag);
    plugin->SetURL(start.url, start.flag);
    // Stays null when the plug-in hands out no window, and Resize then leaves everything as it is.
    void* handle = nullptr;
    plugin->OpenHandle(static_cast<wxWindow*>(this), &handle);
    m_hPluginWnd = handle;
    if (const auto config = m_environment.mapConfig ? m_environment.mapConfig() : std::nullopt) {
        // Copied into a member because the plug-in receives its address; a local copy would be
        // gone once Open returns.
        m_mapConfig = *config;
        plugin->SendMsg(pageplugin::kMsgMapConfig, 1, &m_mapConfig);
    }
    return 1;
}

void CDlgPaneReport::Resize()
{
    // Size events before the plug-in has its window do nothing here, which is why Attach calls
    // Resize after a successful Open.
    if (!m_placeholder || !m_hPluginWnd)
        return;
    m_placeholder->SetSize(GetClientRect());
    if (m_pPlugin)
        m_pPlugin->MoveWnd(m_hPluginWnd);
}

void CDlgPaneReport::SendToPlugin(void* data, int value)
{
    if (m_pPlugin)
        m_pPlugin->SendMsg(pageplugin::kMsgAlarm, value, data);
}

// Rebuilds a key event of the toolkit as a Windows-style message for the plug-in. A press with Alt
// held becomes a system key message, as Windows itself sends it, and a release likewise.
void CDlgPaneReport::PassKey(wxKeyEvent& event, bool down)
{
    if (m_pPlugin) {
        PagePluginMsg message{};
        message.hwnd = event.GetEventObject();
        if (down)
            message.message = event.AltDown() ? pageplugin::kWmSysKeyDown : pageplugin::kWmKeyDown;
        else
            message.message = event.AltDown() ? pageplugin::kWmSysKeyUp : pageplugin::kWmKeyUp;
        // The toolkit numbers special keys in its own way, so the code is translated to a virtual
        // key first.
        message.wParam = static_cast<WPARAM>(report_pane_rules::VirtualKeyOf(event.GetKeyCode()));
        // Repeat count 1; a release also has its previous-state and transition bits.
        message.lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
        message.time = static_cast<uint32_t>(event.GetTimestamp());
        const wxPoint pointer = wxGetMousePosition();
        message.pt = {pointer.x, pointer.y};
        m_pPlugin->PreTranslateMessage(m_hPluginWnd, &message);
    }
    // The event goes on whatever the plug-in made of the message. For a char hook this is needed:
    // without Skip the toolkit would produce no key-down and character events from the press.
    event.Skip();
}

// The char hook travels up from the focused window, so the pane also sees presses made in its
// child windows, before they become ordinary key events.
void CDlgPaneReport::OnCharHook(wxKeyEvent& event) { PassKey(event, true); }

void CDlgPaneReport::OnKeyUp(wxKeyEvent& event) { PassKey(event, false); }

void CDlgPaneReport::OnPluginEvent(wxThreadEvent& event)
{
    // The event's id is the message number, its int the wParam and its extra long the lParam: id
    // 0x502 with an extra long of 5 reports changed devices with code 5. Other ids are logged and
    // dropped, so a plug-in cannot set off further messages of the pane this way.
    const auto message = static_cast<uint32_t>(event.GetId());
    if (message != WM_PLUGIN_NOTICE && message != WM_PLUGIN_DEVICES_CHANGED) {
        CLogWriter::Write(ReportPaneLog(), 2, "CDlgPaneReport message 0x%x from the plug-in not taken", message);
        return;
    }
    wnd::MessagePayload payload;
    HandleMessage(message, static_cast<WPARAM>(event.GetInt()), static_cast<LPARAM>(event.GetExtraLong()), payload);
}

void CDlgPaneReport::OnSizePane(wxSizeEvent& event)
{
    Resize();
    event.Skip();
}

// The paint DC must be made even with nothing to draw: on Windows it marks the area as painted,
// and without it the paint events would keep coming.
void CDlgPaneReport::OnPaintPane(wxPaintEvent&)
{
    // The plug-in's window covers the pane: nothing to draw.
    wxPaintDC dc(this);
}
