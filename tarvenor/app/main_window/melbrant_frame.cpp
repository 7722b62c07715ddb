// The main window's frame: top bar, pages and bottom bars placed by layout,
// the visible page, full screen and the resize border of edition 21.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "controls/layout/monitors.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/alarm/linkage/alarm_linkage_open.h"
#include "tarvenor/alarm/query/alarm_query_opener.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/alarm/checkpost/dlg_check_post_voice.h"
#include "tarvenor/alarm/io_time/dlg_juxa_io_time.h"
#include "tarvenor/devices/popups/dlg_popup_contain.h"
#include "tarvenor/devices/popups/popup_contain_rules.h"
#include "tarvenor/devices/params/dlg_dev_config.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/app/main_window/border_resize.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/app/main_window/frame_layout_rules.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_real_bottom.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/app/wiring/wire_events.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/app/work_area/dlg_pane_report.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"


#include <algorithm>

namespace fl = frame_layout;

namespace {

// Builds the main window's bars and launcher, divides the client area between bars and pages, and
// switches pages and full screen. A size event normally runs through Relayout and ApplyLayout to
// PlaceFrame; in full screen it skips Relayout, and ShowPage calls PlaceFrame directly. They share
// m_rcWork, the area to divide, and m_rcPages, the part left for pages; nothing is placed while
// m_rcWork is empty. Plug-in pages come from the source that CreateFrameChildren installs and are
// made by EnsurePluginPage on first display.
constexpr uint32_t kMapCommand = 0x2408;
constexpr WPARAM kMapFullScreenChanged = 15;
// The page plug-in that takes the vehicle video page, under the loader's name.
constexpr const wchar_t* kVumqPluginFile = L"libclientplugin_vumq.so";

CLayoutMgr& LayoutState() { return *CStaticObject<CLayoutMgr>::GetInstance(); }
CVersionsMgr& Versions() { return *CStaticObject<CVersionsMgr>::GetInstance(); }

// The placement saved when full screen is entered, for the process.
struct SavedPlacement {
    // Stays false until full screen is first entered, so an exit with no entry before it leaves
    // the window's size alone.
    bool saved = false;
    wxRect rect;
    bool maximised = false;
};
SavedPlacement g_fullScreenPlacement;

// Unchanged returns before anything is touched, so the bar keeps both its rectangle and its
// visibility. A shown bar is sized before Show, so it does not appear at its former place first.
// Null is accepted because a bar may not exist.
void Place(wxWindow* window, const fl::BarPlace& place)
{
    if (!window || place.show == fl::Show::Unchanged)
        return;
    if (place.show == fl::Show::Hidden) {
        window->Hide();
        return;
    }
    window->SetSize(place.rect);
    window->Show();
}

// What the top bar asks of the main window.
class MainTopBarOwner : public ITopBarOwner {
public:
    MainTopBarOwner(CMelbrantDlg* main, CTarvenorApp* app) : m_main(main), m_app(app) {}
    wxTopLevelWindow* GetFrame() override { return m_main.get(); }
    void ShowPage(int type, int subType) override
    {
        if (m_main)
            m_main->ShowPage(type, subType);
    }
    void ToggleFullScreen() override
    {
        if (m_main)
            m_main->ToggleFullScreen();
    }
    void ShowAboutBox() override
    {
        if (m_main)
            m_main->ShowAboutBox();
    }
    void ShowLauncher() override
    {
        if (CDlgOtherSet* launcher = m_main ? m_main->GetOtherSet() : nullptr) {
            launcher->CentreOnParent();
            launcher->Show();
            launcher->Raise();
        }
    }
    void ConfirmExit(int wParam) override
    {
        if (m_main)
            wnd::Post(m_main->GetTargetId(), mainmsg::UM_CONFIRM_EXIT, static_cast<WPARAM>(wParam), 0);
    }
    void SetRestartFlag() override
    {
        if (m_app)
            m_app->SetRestart(true);
    }
    // False means an unknown command or a window that is gone. The media list, talkback,
    // basic-data and alarm query cases report whether a window came back; the others return true
    // whatever their window did. Cases with a local dialog run it modally, so the call returns
    // only after it closes.
    bool OpenOtherWindow(int command) override
    {
        if (!m_main)
            return false;
        switch (command) {
        case 32871: // alarm linkage settings
            OpenAlarmSetup(m_main, -1, -1);
            return true;
        case 33023: // fence alarm
            m_main->ShowDevFenceDlg();
            return true;
        case 33309: // media list
            return m_main->ShowMediaList() != nullptr;
        case 33329: // talkback requests
            return m_main->ShowRequestTBDlg() != nullptr;
        case 33347: // basic-data reminders
            return m_main->ShowChuanTip() != nullptr;
        case 33317: // decoder-card settings
            m_main->ShowKT5500RWSetDlg();
            return true;
        case 33337: // alarm-centre link settings
            m_main->ShowAlarmCentreSetup();
            return true;
        case 33354: // platform messaging
            m_main->ShowChuanPlatform(-2);
            return true;
        case 32806: // alarm query
            return ShowAlarmQueryWindow(m_main.get()) != nullptr;
        case 32938: { // alarm shield settings
            CDlgPopupContain container;
            container.SetPageId(popup_contain::kPageAlarmShield);
            container.DoModal();
            return true;
        }
        case 33377: // I/O fault time
            RunJuxaIOTimeDialog(m_main);
            return true;
        case 32998: { // oil-sensor calibration
            CDlgDevConfig dialog(m_main.get());
            dialog.SetPageType(CDlgDevConfig::kPageOilResistance);
            dialog.DoModal();
            return true;
        }
        case 33393: { // check-post prompt tone
            CDlgCheckPostVoice dialog(m_main.get());
            RunModal(dialog);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The weak reference turns null when the window is destroyed, which is why the methods above
    // test it before calling through it.
    wxWeakRef<CMelbrantDlg> m_main;
    CTarvenorApp* m_app;
};

} // namespace

// m_topBarOwner has to be filled before the top bar's factory dereferences it. The bottom bar's
// callbacks look up their target at each call, so a missing work area, track page or pane makes
// them do nothing.
void CMelbrantDlg::CreateFrameChildren()
{
    m_topBarOwner = std::make_unique<MainTopBarOwner>(this, m_app);
    main_children::CreateOnDemand(m_pTopTag, this, true, false, [this](wxWindow* parent) -> wxWindow* {
        return new CDlgTopTag(parent, *m_topBarOwner);
    });
    Bind(wxEVT_SIZE, &CMelbrantDlg::OnFrameSize, this);
    Bind(wxEVT_MOTION, &CMelbrantDlg::OnBorderMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CMelbrantDlg::OnBorderMouse, this);
    Bind(wxEVT_LEFT_UP, &CMelbrantDlg::OnBorderMouse, this);
    // Losing the capture must end a border drag, because the button release may never reach this
    // window; with m_resizeEdge still set, the next dragging motion would resize it again.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_resizeEdge = fl::kHitNone; });
    main_children::CreateOnDemand(m_pBottom, this, true, false, [this](wxWindow* parent) -> wxWindow* {
        CDlgBottom::Host host;
        host.toggleEventPanel = [this] {
            ToggleEventPanel();
            if (CDlgBottom* bottom = GetBottom())
                bottom->UpdateEventPaneButton();
        };
        host.toggleCamPane = [this] {
            if (CDlgPaneNav* nav = GetPaneNav())
                nav->ToggleCamPane();
        };
        host.relayoutWorkArea = [this] {
            if (CDlgMain* workArea = GetWorkArea())
                workArea->RecalcLayout();
        };
        host.relayoutTrackPage = [this] {
            if (CDlgPaneTrackNew* page = GetTrackPage())
                page->LayoutPanes();
        };
        host.canDragWindow = [this] {
            CDlgTopTag* bar = GetTopTag();
            return !bar || bar->CanDragWindow();
        };
        auto* bottom = new CDlgBottom(parent, std::move(host));
        // The real-time bar lives in the bottom bar, which places and destroys it.
        auto* realBottom = new CDlgRealBottom(bottom);
        bottom->SetRealBottom(realBottom, [realBottom](int value, const std::vector<long>& vehicles,
                                                       const wxString& title) {
            realBottom->ShowCostStatistics(value, vehicles, title);
        });
        return bottom;
    });
    main_children::CreateOnDemand(m_pOtherSet, this, false, false, [this](wxWindow* parent) -> wxWindow* {
        CDlgOtherSet::Commands commands = CDlgOtherSet::DefaultCommands();
        // Opens the same window as top-bar command 33023. The weak reference lets the command
        // outlive the main window and then do nothing.
        commands[launcher_rules::kFenceAlarm] = [self = wxWeakRef<CMelbrantDlg>(this)] {
            if (self)
                self->ShowDevFenceDlg();
        };
        return new CDlgOtherSet(parent, std::move(commands));
    });
    // Page plug-in pages from the page plug-in list, made on first display.
    PluginPageSource plugins;
    plugins.count = &CPagePluginList::GetCount;
    // The index is ignored because each slot gets the same kind of page; attach ties it to its own
    // plug-in. The cast in attach relies on the type made here, so change both together.
    plugins.make = [](wxWindow* parent, int) -> wxWindow* { return new CDlgPaneReport(parent); };
    plugins.name = &CPagePluginList::GetName;
    plugins.attach = [](wxWindow* page, int index) {
        static_cast<CDlgPaneReport*>(page)->Attach(CPagePluginList::GetPlugin(index));
    };
    SetPluginPageSource(std::move(plugins));
    InstallMapActions(true);
}

// The actions are made once and reused. Removal takes effect only while this window's object is
// the one registered, so actions installed by others since then stay in force.
void CMelbrantDlg::InstallMapActions(bool install)
{
    if (install) {
        if (!m_mapActions)
            m_mapActions = wiring::MakeMapPaneActions(*this);
        SetMapPaneActions(m_mapActions.get());
    } else if (m_mapActions && &GetMapPaneActions() == m_mapActions.get()) {
        SetMapPaneActions(nullptr);
    }
}

CDlgTopTag* CMelbrantDlg::GetTopTag() const { return static_cast<CDlgTopTag*>(m_pTopTag.get()); }
CDlgBottom* CMelbrantDlg::GetBottom() const { return static_cast<CDlgBottom*>(m_pBottom.get()); }
CDlgOtherSet* CMelbrantDlg::GetOtherSet() const { return static_cast<CDlgOtherSet*>(m_pOtherSet.get()); }

void CMelbrantDlg::SetTopBar(wxWindow* bar)
{
    m_pTopTag = bar;
    ApplyLayout();
}

void CMelbrantDlg::SetWorkArea(wxWindow* workArea)
{
    // Five page types share one window, so switching among them keeps it visible; PlaceFrame and
    // ShowPage both allow for the duplicates.
    for (int type : {0, 1, 2, 3, 6})
        m_pages[type] = workArea;
    ApplyLayout();
}

void CMelbrantDlg::SetPage(int type, wxWindow* page)
{
    if (type < 0 || type >= kPageSlots)
        return;
    m_pages[type] = page;
    ApplyLayout();
}

wxWindow* CMelbrantDlg::GetPage(int type) const
{
    return type >= 0 && type < kPageSlots ? m_pages[type].get() : nullptr;
}

void CMelbrantDlg::SetPluginPageSource(PluginPageSource source)
{
    m_pluginSource = std::move(source);
}

// A negative count is read as 0, as is a source without a count function, so callers can use the
// result as a loop bound.
int CMelbrantDlg::GetPluginPageSlots() const
{
    return m_pluginSource.count ? std::max(0, m_pluginSource.count()) : 0;
}

wxWindow* CMelbrantDlg::GetPluginPage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pluginPages.size()))
        return nullptr;
    return m_pluginPages[static_cast<std::size_t>(index)].get();
}

void CMelbrantDlg::OnFrameSize(wxSizeEvent& event)
{
    event.Skip();
    // Full screen sets m_rcWork here and goes past the CanRelayout test. An event that arrives
    // while Relayout is running is dropped, as that run is already placing the frame.
    if (LayoutState().IsFullScreen()) {
        if (!m_bLayoutBusy) {
            m_rcWork = GetClientRect();
            ApplyLayout();
        }
        return;
    }
    Relayout();
}

void CMelbrantDlg::Relayout()
{
    const wxRect client = GetClientRect();
    if (!fl::CanRelayout(m_bLayoutBusy != 0, IsIconized(), client))
        return;
    // Keeps a size event raised while children are placed from starting a second layout:
    // OnFrameSize tests the flag in full screen, and CanRelayout receives it otherwise.
    m_bLayoutBusy = 1;
    ++m_relayoutCount;
    // No control bars here: the work rectangle is the client area.
    m_rcWork = client;
    ApplyLayout();
    m_bLayoutBusy = 0;
}

void CMelbrantDlg::ApplyLayout()
{
    // Without the work area there is nothing to place; the track page may
    // be missing.
    if (!m_pages[0])
        return;
    // The setters may run before the window has a size; they store their window, and a later
    // Relayout places it.
    if (m_rcWork.IsEmpty())
        return;
    PlaceFrame();
}

void CMelbrantDlg::PlaceFrame()
{
    if (m_rcWork.IsEmpty())
        return;
    const CVersionsMgr& versions = Versions();
    const frame_layout::Layout layout = fl::ChooseLayout(versions.IsVersions(12), versions.IsVersions(18));
    const int topHeight =
        fl::TopBarHeight(layout, versions.IsVersions(3), versions.IsVersions(25), versions.IsSubVersions(0));
    const fl::FramePlacement place = fl::PlaceFrame(layout, m_rcWork, LayoutState().IsFullScreen() != 0, topHeight);
    Place(m_pTopTag.get(), place.topBar);
    Place(m_pBottom.get(), place.bottomBar);
    CDlgBottom* bottom = GetBottom();
    Place(bottom ? bottom->GetRealBottom() : nullptr, place.realBottomBar);
    m_rcPages = place.pages;
    std::vector<wxWindow*> pages;
    // The work area fills several slots, so each window is collected once: with it in slots 0, 1,
    // 2, 3 and 6 and another page in slot 4, the list holds two windows and not six.
    for (const wxWeakRef<wxWindow>& page : m_pages) {
        if (page && std::find(pages.begin(), pages.end(), page.get()) == pages.end())
            pages.push_back(page.get());
    }
    for (const wxWeakRef<wxWindow>& page : m_pluginPages) {
        if (page)
            pages.push_back(page.get());
    }
    for (wxWindow* page : pages)
        page->SetSize(m_rcPages);
}

// Bars and panes are laid out before the pages change, and the chosen page is shown last. A type
// outside the slots, or a plug-in page that cannot be made, leaves shown null: the other pages are
// hidden and nothing replaces them.
void CMelbrantDlg::ShowPage(int type, int pluginIndex)
{
    if (CDlgBottom* bottom = GetBottom())
        bottom->UpdateButtons();
    PlaceFrame();
    if (CDlgMain* workArea = GetWorkArea())
        workArea->RecalcLayout();
    const bool plugin = type == kPagePlugin;
    wxWindow* shown = plugin ? nullptr : GetPage(type);
    for (int i = 0; i < kPageSlots; ++i) {
        wxWindow* page = m_pages[i].get();
        // The comparison with shown protects a shared window: for type 2, slot 0 holds the same
        // work area, which would otherwise be hidden and then shown again.
        if (i != type && page && page != shown)
            page->Hide();
    }
    const int slots = static_cast<int>(m_pluginPages.size());
    for (int i = 0; i < slots; ++i) {
        wxWindow* page = GetPluginPage(i);
        if (page && !(plugin && i == pluginIndex))
            page->Hide();
    }
    if (plugin)
        shown = EnsurePluginPage(pluginIndex);
    if (shown)
        shown->Show();
}

// The slots hold weak references, so a page destroyed since its last display reads as null and is
// made anew. The vector grows only as far as needed: index 2 on an empty vector gives three slots,
// the first two null.
wxWindow* CMelbrantDlg::EnsurePluginPage(int index)
{
    if (index < 0 || index >= GetPluginPageSlots())
        return nullptr;
    if (m_pluginPages.size() <= static_cast<std::size_t>(index))
        m_pluginPages.resize(static_cast<std::size_t>(index) + 1);
    if (wxWindow* page = m_pluginPages[static_cast<std::size_t>(index)].get())
        return page;
    wxWindow* page = m_pluginSource.make ? m_pluginSource.make(this, index) : nullptr;
    if (!page)
        return nullptr;
    // The page stays hidden until ShowPage shows it. It is stored before ApplyLayout so that
    // PlaceFrame can find and size it, and the plug-in is attached after that.
    page->Hide();
    m_pluginPages[static_cast<std::size_t>(index)] = page;
    ApplyLayout();
    if (m_pluginSource.name && m_pluginSource.name(index) == kVumqPluginFile) {
        m_pVumqPage = page;
        m_nVumqPage = index;
    }
    if (m_pluginSource.attach)
        m_pluginSource.attach(page, index);
    return page;
}

int CMelbrantDlg::FindVumqPluginIndex() const
{
    // While the page exists, the index noted at its making is the answer. Otherwise the names are
    // searched, so the slot can be found before its page is made; -1 means no match or no source
    // of names.
    if (m_pVumqPage)
        return m_nVumqPage;
    if (!m_pluginSource.name)
        return -1;
    const int slots = GetPluginPageSlots();
    for (int index = 0; index < slots; ++index)
        if (m_pluginSource.name(index) == kVumqPluginFile)
            return index;
    return -1;
}

// The layout state is switched first, and the rest acts on the new state. Entering saves the
// rectangle and the maximised flag before Maximize can change them. Both branches call Relayout
// themselves, so the bars follow the new state even if the size stays the same.
void CMelbrantDlg::ToggleFullScreen()
{
    CLayoutMgr& layout = LayoutState();
    layout.FullScreen();
    // The preview pages show the full-screen or exit picture; they lay out
    // without their toolbar on the resize that follows.
    if (CDlgPanePreview* preview = GetPanePreview())
        preview->UpdateFullScreenButton();
    if (layout.IsFullScreen()) {
        g_fullScreenPlacement.saved = true;
        g_fullScreenPlacement.maximised = IsMaximized();
        g_fullScreenPlacement.rect = GetRect();
        Relayout();
        // Maximised over the display; a display server without a window
        // manager does not maximise, so the frame also takes the display.
        Maximize(true);
        const std::vector<MonitorInfo> monitors = ListMonitors();
        const int index = MonitorNearest(monitors, GetRect());
        if (index >= 0)
            SetSize(monitors[static_cast<size_t>(index)].geometry);
    } else {
        if (g_fullScreenPlacement.saved) {
            // A window that was maximised before full screen stays so; any other is restored
            // first, so that the saved rectangle is not applied to a maximised frame.
            if (!g_fullScreenPlacement.maximised)
                Maximize(false);
            SetSize(g_fullScreenPlacement.rect);
        }
        Relayout();
        Refresh();
    }
    // A focused pane that the change hid takes the keys with it (Esc could
    // no longer leave full screen): the frame keeps them.
    wxWindow* focus = FindFocus();
    if (!focus || !focus->IsShownOnScreen())
        SetFocus();
    SendFullScreenToMaps();
}

void CMelbrantDlg::SendFullScreenToMaps()
{
    if (mapcontainer::IHostedMapPane* map = GetPaneMap())
        wnd::Send(map->Target(), kMapCommand, kMapFullScreenChanged, 0);
    CDlgPaneTrackNew* trackPage = GetTrackPage();
    if (CDlgPaneMap* trackMap = trackPage ? trackPage->GetPaneMap() : nullptr)
        wnd::Send(trackMap->GetTargetId(), kMapCommand, kMapFullScreenChanged, 0);
}

// Border resizing belongs to edition 21 alone; elsewhere kHitNone also keeps OnBorderMouse from
// starting a drag. The client rectangle is moved to screen coordinates to match screenPoint.
int CMelbrantDlg::OnNcHitTest(const wxPoint& screenPoint)
{
    if (!Versions().IsVersions(21)) {
        m_nHitTest = fl::kHitNone;
        return m_nHitTest;
    }
    const wxRect client(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    m_nHitTest = fl::HitTestBorder(client, screenPoint);
    return m_nHitTest;
}

// A press on an edge notes the edge, pointer and frame rectangle, motion resizes, and release ends
// the drag. Screen coordinates are needed because the client origin itself moves when the left or
// top edge is dragged.
void CMelbrantDlg::OnBorderMouse(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint screen = ClientToScreen(event.GetPosition());
    if (event.GetEventType() == wxEVT_LEFT_UP) {
        if (m_resizeEdge != fl::kHitNone && HasCapture())
            ReleaseMouse();
        m_resizeEdge = fl::kHitNone;
        return;
    }
    if (m_resizeEdge != fl::kHitNone && event.Dragging()) {
        // The offset is measured from the press, not from the last motion: pressed at x = 100 and
        // now at 130, the frame's original rectangle changes by 30, so repeated events do not add
        // up. The edge stays the one noted at the press, however far the pointer strays.
        SetSize(border_resize::ResizedRect(m_resizeRect, m_resizeEdge, screen - m_resizeStart, GetMinSize()));
        return;
    }
    const int hit = OnNcHitTest(screen);
    SetCursor(wxCursor(border_resize::CursorFor(hit)));
    if (event.GetEventType() == wxEVT_LEFT_DOWN && hit != fl::kHitNone && !IsMaximized() &&
        !LayoutState().IsFullScreen()) {
        m_resizeEdge = hit;
        m_resizeStart = screen;
        m_resizeRect = GetRect();
        if (!HasCapture())
            CaptureMouse();
    }
}
