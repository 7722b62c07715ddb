// The map container of the work area.
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/skin/draw_helpers.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/map_pane/hosted_map_pane.h"
#include "tarvenor/fleet/map_pane/map_container_messages.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/fleet/res_search/dlg_res_search.h"

#include <wx/aui/auibook.h>

using namespace mapcontainer;

namespace {

constexpr int kTextMapTab = 69309;
constexpr int kTextPicturesTab = 10016;
constexpr int kEditionRoundCorners = 12;

// The tab control: pages it holds send their requests to their parent,
// which is then the tab control, so it hands them on to the container.
class CMapTabCtrl : public wnd::CMessageWindowT<wxAuiNotebook> {
public:
    explicit CMapTabCtrl(wxWindow* parent)
        : CMessageWindowT(parent, kTabControlId, wxDefaultPosition, parent->GetClientSize(),
                          wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                              wxBORDER_STATIC)
    {
        // Each handler keeps its own copy of msg, since it runs long after the loop has ended. The
        // parent is looked up at the time of the message, and its result goes back to the sending
        // page.
        for (const uint32_t msg : {UM_MAP_RES_SEARCH, UM_MAP_AREA_SEARCH, UM_MAP_SEND_CMD})
            OnMessage(msg, [this, msg](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
                return wnd::Send(wnd::TargetOf(GetParent()), msg, wParam, lParam);
            });
    }
};

} // namespace

namespace mapcontainer {

// Built once, on the first call, and returned by reference, so a service that a caller sets here
// is there for later callers too. Services not assigned here keep their defaults;
// CDlgPaneMapManager tests each service before it calls it.
MapContainerServices& DefaultMapContainerServices()
{
    static MapContainerServices services = [] {
        MapContainerServices s;
        s.createMapPane = &CreateHostedMapPane;
        s.createResSearch = &CreateResSearch;
        // The lambda asks the layout manager on each call, so ArrangeChildren works with the
        // switches as they are then, not as they were when the services were built.
        s.layoutSwitches = [] {
            CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
            return LayoutSwitches{layout->IsShowRealMap() != 0, layout->IsShowMultiPicture() != 0};
        };
        return s;
    }();
    return services;
}

} // namespace mapcontainer

// The map pane and the grid stay hidden until ArrangeChildren chooses what to show. A service that
// is unset or yields nothing leaves its pointer null, and the rest of the class works around the
// absent child.
CDlgPaneMapManager::CDlgPaneMapManager(wxWindow* parent, MapContainerServices services)
    : CMessageWindowT(parent, wxID_ANY, wxDefaultPosition, parent ? parent->GetClientSize() : wxDefaultSize,
                      wxBORDER_NONE | wxTAB_TRAVERSAL),
      m_services(std::move(services))
{
    // 1: the real-time map pane.
    if (m_services.createMapPane) {
        m_pPaneMap = m_services.createMapPane(this, kRealTimeMapRole);
        // A holder without a window is dropped here, because ArrangeChildren and
        // DestroyChildrenInOrder use the pane's window without testing it.
        if (m_pPaneMap && !m_pPaneMap->Window())
            m_pPaneMap.reset();
        if (m_pPaneMap)
            m_pPaneMap->Window()->Hide();
    }
    // 2: the picture grid, hidden; absent when it cannot be made.
    if (m_services.createPictureGrid) {
        m_pMultiPicture = m_services.createPictureGrid(this);
        if (m_pMultiPicture)
            m_pMultiPicture->Hide();
    }
    // 3: the tab control over the client area, built without redrawing.
    Freeze();
    m_pTabCtrl = new CMapTabCtrl(this);
    Thaw();
    // Bound once the children have been made, so a size event or message handled here finds the
    // members already set.
    Bind(wxEVT_SIZE, &CDlgPaneMapManager::OnSizeEvent, this);
    BindMessages();
}

// The children go while the container is still whole: RemoveTabs makes it their parent again,
// which the base class destructor would be too late for.
CDlgPaneMapManager::~CDlgPaneMapManager() { DestroyChildrenInOrder(); }

void CDlgPaneMapManager::BindMessages()
{
    // The flag is cleared before SizeChildren, which reads it to tell the map toolbar; in the
    // other order the toolbar would be sent the old state.
    OnMessage(UM_RES_SEARCH_CLOSED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        m_bResSearchActive = 0;
        SizeChildren();
        return LRESULT(0);
    });
    OnMessage(UM_MAP_RES_SEARCH, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        OnResSearch(static_cast<long>(wParam));
        return LRESULT(0);
    });
    OnMessage(UM_MAP_AREA_SEARCH, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnAreaSearch();
        return LRESULT(0);
    });
    OnMessage(UM_MAP_SEND_CMD, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        OnSendCmd(static_cast<long>(wParam));
        return LRESULT(0);
    });
}

// Each window is destroyed before its holder is reset, as the holder is the way to reach it. The
// raw pointers are set to null so that nothing later in the teardown uses a destroyed window.
void CDlgPaneMapManager::DestroyChildrenInOrder()
{
    // Pages leave the tab control first, so that it destroys none of them.
    RemoveTabs();
    if (m_pPaneMap) {
        m_pPaneMap->Window()->Destroy();
        m_pPaneMap.reset();
    }
    if (m_pResSearch) {
        if (wxWindow* window = m_pResSearch->Window())
            window->Destroy();
        m_pResSearch.reset();
    }
    if (m_pTabCtrl) {
        m_pTabCtrl->Destroy();
        m_pTabCtrl = nullptr;
    }
    if (m_pMultiPicture) {
        m_pMultiPicture->Destroy();
        m_pMultiPicture = nullptr;
    }
}

void CDlgPaneMapManager::RemoveTabs()
{
    if (!m_pTabCtrl)
        return;
    // RemovePage detaches a page without destroying its window, unlike DeletePage. The remaining
    // pages move down after each removal, so index 0 is right until none is left.
    while (m_pTabCtrl->GetPageCount() > 0)
        m_pTabCtrl->RemovePage(0);
    // A window that was a tab comes back to the container.
    for (wxWindow* window : {MapWindow(), m_pMultiPicture})
        if (window && window->GetParent() != this)
            window->Reparent(this);
}

wxWindow* CDlgPaneMapManager::MapWindow() const { return m_pPaneMap ? m_pPaneMap->Window() : nullptr; }

wxWindow* CDlgPaneMapManager::ShownWindow() const
{
    switch (m_nShowChild) {
    case kShownTabs: return m_pTabCtrl;
    case kShownMap: return MapWindow();
    case kShownPictures: return m_pMultiPicture;
    default: return nullptr;
    }
}

// Without a map pane this only arranges the children. The hosted pane ignores a repeated start, so
// a second call would just arrange them again.
void CDlgPaneMapManager::Start()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgPaneMapManager::Start");
    if (m_pPaneMap)
        m_pPaneMap->Start();
    ArrangeChildren();
}

// Can run again whenever the switches change, since it first undoes the tabs of the previous
// arrangement. A switch counts only if its child exists: with both switches on but no grid,
// ArrangeFor gets (true, false) and the map fills the container without a tab strip.
void CDlgPaneMapManager::ArrangeChildren()
{
    if (!m_pTabCtrl)
        return;
    // Empties the tab control first; otherwise a second run would add the same windows as pages
    // again, and a window shown alone would still sit inside the tab control.
    RemoveTabs();
    const LayoutSwitches switches = m_services.layoutSwitches ? m_services.layoutSwitches() : LayoutSwitches{};
    const bool map = switches.map && m_pPaneMap;
    const bool pictures = switches.pictures && m_pMultiPicture;
    const Arrangement arrangement = ArrangeFor(map, pictures);
    // Stored before SizeChildren runs at the end, which finds the window to fit through this
    // value.
    m_nShowChild = arrangement.shown;
    CLanguage* language = CLanguage::GetInstance();
    if (arrangement.shown == kShownTabs) {
        if (arrangement.mapTab) {
            // The change of parent is also what lets RemoveTabs recognise this window as a former
            // tab. The map is added before the grid, which makes it tab 0 when both are present.
            MapWindow()->Hide();
            MapWindow()->Reparent(m_pTabCtrl);
            m_pTabCtrl->AddPage(MapWindow(), language->GetString(kTextMapTab));
        }
        if (arrangement.picturesTab) {
            m_pMultiPicture->Hide();
            m_pMultiPicture->Reparent(m_pTabCtrl);
            m_pTabCtrl->AddPage(m_pMultiPicture, language->GetString(kTextPicturesTab));
        }
        // With both switches off the tab control is shown without pages, and there is no page 0 to
        // select.
        if (m_pTabCtrl->GetPageCount() > 0)
            m_pTabCtrl->SetSelection(0);
        m_pTabCtrl->Show();
    } else {
        // ArrangeFor names the map or the grid only when its flag was true, and the flag includes
        // that the child exists, so the pointer picked below is not that of an absent child.
        m_pTabCtrl->Hide();
        (arrangement.shown == kShownMap ? MapWindow() : m_pMultiPicture)->Show();
    }
    // The child now shown may never have been fitted: the container's size
    // events went to the one shown before.
    SizeChildren();
}

// Only the shown child is fitted; the others keep their old size until they are shown. The toolbar
// state goes out on every call, so a change of m_bResSearchActive just needs a call to this method
// to reach the map pane.
void CDlgPaneMapManager::SizeChildren()
{
    if (wxWindow* shown = ShownWindow()) {
        shown->SetSize(wxRect(GetClientSize()));
        shown->Refresh();
    }
    // The pane is told even when the grid is the shown child. The value is the inverse of the
    // flag: 1 while no resource search is active, 0 while one is.
    if (m_pPaneMap && wnd::IsTargetAlive(m_pPaneMap->Target()))
        wnd::Send(m_pPaneMap->Target(), kMapPaneCommandMsg, kMapCommandToolbarEntry, m_bResSearchActive ? 0 : 1);
}

void CDlgPaneMapManager::OnSizeEvent(wxSizeEvent& event)
{
    // Skipping lets the default size handling of the panel run as well.
    event.Skip();
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(kEditionRoundCorners))
        SetRoundRectRegion(this); // top-level windows only: a child keeps its rectangle
    SizeChildren();
}

// Made on the first request and then kept: closing the search only clears the active flag, so a
// later request uses the same object.
void CDlgPaneMapManager::EnsureResSearch()
{
    if (m_pResSearch || !m_services.createResSearch)
        return;
    m_pResSearch = m_services.createResSearch(this);
    if (m_pResSearch && m_pResSearch->Window())
        m_pResSearch->Window()->Hide();
}

// The first request marks the search active and updates the toolbar. Further requests while it is
// active leave that out, but still move the centre to the new marker and search again.
void CDlgPaneMapManager::OnResSearch(long marker)
{
    EnsureResSearch();
    if (!m_bResSearchActive) {
        m_bResSearchActive = 1;
        SizeChildren();
    }
    std::wstring longitude, latitude;
    // Without a position for the marker there is no centre, so no search is run.
    if (!m_services.alarmMarkerPosition || !m_services.alarmMarkerPosition(marker, longitude, latitude))
        return;
    if (m_pResSearch) {
        m_pResSearch->SetCenter(longitude, latitude);
        m_pResSearch->Search();
    }
}

// Takes no marker handle from the message: the area is the one the map pane itself holds as its
// current marker.
void CDlgPaneMapManager::OnAreaSearch()
{
    if (m_pPaneMap && m_services.showAreaSearch)
        m_services.showAreaSearch(m_pPaneMap->CurrentMarker());
}

// A window that is already visible is left alone, so a new request does not replace the position
// and vehicle list of a command in progress.
void CDlgPaneMapManager::OnSendCmd(long marker)
{
    ISendCmdWindow* window = m_services.sendCmdWindow ? m_services.sendCmdWindow() : nullptr;
    if (!window || window->IsVisible())
        return;
    std::wstring longitude, latitude;
    if (!m_services.alarmMarkerPosition || !m_services.alarmMarkerPosition(marker, longitude, latitude))
        return;
    // Both texts must parse before the window is touched, so a bad position leaves its contents
    // unchanged.
    const auto position = PositionOfTexts(longitude, latitude);
    if (!position)
        return;
    // Position and list are filled in before the window appears. The list is built anew each time,
    // as the vehicles that are online may have changed since the last command.
    window->SetTargetPosition(position->longitude, position->latitude);
    window->FillDeviceList(BuildNearbyTargets());
    window->CentreAndShow();
}
