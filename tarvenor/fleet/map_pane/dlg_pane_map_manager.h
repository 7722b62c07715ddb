#pragma once
// The map container of the work area: a borderless child window that owns
// the real-time map pane, the picture grid, a tab control that can hold
// both, and the resource search. It shows one of tab control, map pane and
// grid by the layout switches, and takes the map pane's requests from the
// markers: resources around an alarm (0x2401), vehicles in a drawn area
// (0x2405), a text command to the vehicles near an alarm (0x2406).
#include "controls/window/message_window.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"

#include <wx/panel.h>

#include <memory>

class wxAuiNotebook;

class CDlgPaneMapManager : public wnd::CMessageWindowT<wxPanel> {
public:
    // Creates the map pane (role 1), the grid (hidden) and the tab control.
    CDlgPaneMapManager(wxWindow* parent, mapcontainer::MapContainerServices services);
    ~CDlgPaneMapManager() override;

    // After login: starts the map pane, then arranges the children.
    void Start();
    // Chooses the shown child by the layout switches.
    void ArrangeChildren();
    // Fits the shown child to the client area and tells the map toolbar
    // whether the resource search is active.
    void SizeChildren();
    // Creates the resource search (hidden) unless it exists.
    void EnsureResSearch();

    int GetShownChild() const { return m_nShowChild; }
    bool IsResSearchActive() const { return m_bResSearchActive != 0; }
    wxAuiNotebook* GetTabCtrl() const { return m_pTabCtrl; }
    mapcontainer::IHostedMapPane* GetPaneMap() const { return m_pPaneMap.get(); }
    wxWindow* GetMultiPicture() const { return m_pMultiPicture; }
    mapcontainer::IResSearch* GetResSearch() const { return m_pResSearch.get(); }

private:
    void BindMessages();
    void OnSizeEvent(wxSizeEvent& event);
    void DestroyChildrenInOrder();
    void RemoveTabs();
    void OnResSearch(long marker);
    void OnAreaSearch();
    void OnSendCmd(long marker);
    // The window of a shown-child value, or null.
    wxWindow* ShownWindow() const;
    wxWindow* MapWindow() const;

    mapcontainer::MapContainerServices m_services;
    wxAuiNotebook* m_pTabCtrl = nullptr; // child windows: wx deletes them
    std::unique_ptr<mapcontainer::IHostedMapPane> m_pPaneMap;
    std::unique_ptr<mapcontainer::IResSearch> m_pResSearch;
    wxWindow* m_pMultiPicture = nullptr;
    int m_bResSearchActive = 0;
    int m_nShowChild = mapcontainer::kShownTabs;
};
