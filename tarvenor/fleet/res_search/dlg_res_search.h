#pragma once
// The resource search window: for a centre on the map (an alarm marker's
// position) and a radius, the online vehicles and the operator's map points
// inside the circle, in two lists behind two list buttons, with the totals;
// the vehicles can be handed to the text-command window, the ticked ones
// to the SMS sending window.
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/message_window.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/fleet/res_search/res_search_rules.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

class CCxTextButton;
class wxStaticText;
class wxTextCtrl;

// A report list whose first-column check boxes it keeps itself.
class CResSearchList : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;

    int AddRow(const wxString& first, bool checked);
    void RemoveAllRows();
    bool IsRowChecked(int item) const;
    void SetRowChecked(int item, bool checked);
    // A click on column 0 of a row flips its tick.
    void SetClickTogglesCheck(bool toggles) { m_clickToggles = toggles; }

    int GetItemDataV(int item) override;

protected:
    void OnLeftButtonDown(wxMouseEvent& event) override;

private:
    std::vector<bool> m_checks;
    bool m_clickToggles = false;
};

// (vehicle id): the vehicle added to the SMS sending window, which shows
// when hidden.
using ResSearchSmsSink = std::function<void(int vehicleId)>;

// Where the search reads its vehicles and points, the text-command window
// and the SMS window.
struct ResSearchSources {
    std::function<std::vector<ressearch::VehicleCandidate>()> vehicles = &ressearch::ModelVehicles;
    std::function<std::vector<ressearch::MarkerCandidate>()> markers = &ressearch::ModelMarkers;
    // The main window's text-command window, or null.
    std::function<mapcontainer::ISendCmdWindow*()> sendCmdWindow;
    // The main window's SMS sending window; empty: no window to hand to.
    std::function<ResSearchSmsSink()> smsWindow;
};

namespace ressearch {
// The program's SMS window for the resource search the map container makes:
// the main window connects it and empties it as it goes. Main thread.
ResSearchSmsSink& ProgramSmsWindow();
} // namespace ressearch

class CDlgResSearch : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 309 };
    enum {
        IDC_VEHICLE_COUNT = 1000,
        IDC_RADIUS = 1001,
        IDC_STOCK_TOTAL = 1002,
        IDC_LONGITUDE = 1003,
        IDC_SEARCH = 1004,
        IDC_SEND_SMS = 1005,
        IDC_SEND_CMD = 1006,
        IDC_ALARM_PICTURE = 1014,
        IDC_VEHICLE_TAB = 1089,
        IDC_MARKER_TAB = 1090,
        IDC_VEHICLE_LIST = 1104,
        IDC_MARKER_LIST = 1105,
        IDC_LATITUDE = 1385,
    };
    enum { kVehicleList = 0, kMarkerList = 1 };

    using Sources = ResSearchSources;

    explicit CDlgResSearch(wxWindow* parent, Sources sources = Sources());
    ~CDlgResSearch() override;

    // Stores both texts and shows them.
    void SetCenter(const std::wstring& longitude, const std::wstring& latitude);
    // The search around the centre (also button 1004).
    void Search();
    // Shows one list and marks its button.
    void ShowList(int which);
    // Button 1006: the text-command window gets the centre and every vehicle row.
    void SendDispatchCommand();
    // Button 1005: every ticked vehicle row goes to the SMS window.
    void SendSms();

    int GetShownList() const { return m_shownList; }
    CResSearchList* GetVehicleList() const { return m_vehicleList; }
    CResSearchList* GetMarkerList() const { return m_markerList; }
    wxTextCtrl* GetRadiusEdit() const { return m_radius; }
    std::wstring GetFieldText(int id) const;
    const ressearch::SearchResult& GetLastResult() const { return m_result; }

private:
    void BuildControls();
    void InitLists();
    void LayoutLists();
    void EnableActions(bool enable);
    void FillLists();
    void OnPaintEvent(wxPaintEvent& event);

    Sources m_sources;
    std::wstring m_longitude = L"0";
    std::wstring m_latitude = L"0";
    int m_shownList = kVehicleList;
    ressearch::SearchResult m_result;

    wxTextCtrl* m_longitudeEdit = nullptr;
    wxTextCtrl* m_latitudeEdit = nullptr;
    wxTextCtrl* m_radius = nullptr;
    wxTextCtrl* m_vehicleCount = nullptr;
    wxTextCtrl* m_stockTotal = nullptr;
    CCxTextButton* m_search = nullptr;
    CCxTextButton* m_sendCmd = nullptr;
    CCxTextButton* m_sendSms = nullptr;
    CCxTextButton* m_alarmPicture = nullptr;
    CCxTextButton* m_vehicleTab = nullptr;
    CCxTextButton* m_markerTab = nullptr;
    CResSearchList* m_vehicleList = nullptr;
    CResSearchList* m_markerList = nullptr;
};

// The container's handle on the window: the window is shown over the left
// of the container when a search is asked for, and Escape hides it again
// and tells the container (0x1401).
std::unique_ptr<mapcontainer::IResSearch> CreateResSearch(wxWindow* parent);
