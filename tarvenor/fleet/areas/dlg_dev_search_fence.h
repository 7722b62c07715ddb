#pragma once
// The in-area vehicle search window: the vehicles inside a marker or an
// administrative region now (last positions of the model) or over a time
// range (passages the server reports through the in-fence session).
#include "controls/dialogs/dlg_popup_base.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/mapobj/region_record.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_rules.h"

#include <functional>
#include <memory>
#include <string>

class CCxTextButton;
class CDevTrackInFenceSearch;
class CDlgDevCombobox;
class CDlgDevTree;
class CXListCtrl;
class wxDatePickerCtrl;
class wxRadioButton;
class wxStaticBox;
class wxTimePickerCtrl;

class CDlgDevSearchFence : public CDlgPopupBase {
public:
    enum { kTemplateId = 370 };
    enum {
        IDC_TYPE_GROUP = 1699,
        IDC_REALTIME = 1700,
        IDC_HISTORY = 1238,
        IDC_TIME_GROUP = 1250,
        IDC_START_DATE = 1326,
        IDC_START_TIME = 1325,
        IDC_END_DATE = 1327,
        IDC_END_TIME = 1324,
        IDC_START_LABEL = 1328,
        IDC_END_LABEL = 1329,
        IDC_REALTIME_LIST = 1701,
        IDC_HISTORY_LIST = 1702,
        IDC_SEARCH = 1,
        IDC_SHOW_ON_MAP = 1004,
    };
    enum { MODE_REALTIME = 0, MODE_HISTORY = 1 };

    // What the window asks of the work area around it; the main window that
    // makes the window fills it, and an empty member does nothing.
    struct Host {
        // The camera pane shows the status of the vehicle clicked in a list.
        std::function<void(int vehicleId)> showVehicleStatus;
    };

    explicit CDlgDevSearchFence(wxWindow* parent, Host host = {});
    ~CDlgDevSearchFence() override;

    // Searches the vehicles in the marker now; onMap 0: not a saved marker yet.
    void SetSearchMarker(const _tagGPSMapMarker& marker, int onMap);
    // Searches the vehicles in the region now.
    void SetSearchArea(const _tagAdministrativeRegions* region);
    bool IsSearching() const;

    // For tests and the main window.
    void SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end);
    void SelectMode(int mode);
    int GetMode() const { return m_mode; }
    CXListCtrl* GetRealTimeList() const { return m_realList; }
    CXListCtrl* GetHistoryList() const { return m_historyList; }
    CCxTextButton* GetSearchButton() const { return m_search; }
    CCxTextButton* GetShowOnMapButton() const { return m_showOnMap; }
    CDlgDevTree* GetDeviceTree() const { return m_tree; }
    wxRadioButton* GetHistoryRadio() const { return m_historyRadio; }
    wxRadioButton* GetRealTimeRadio() const { return m_realRadio; }
    // The OK button's action (start or stop).
    void RunSearch();

protected:
    // OK (and Enter) starts or stops the search; the window stays.
    void OnOK() override;

private:
    void BuildControls();
    void InitLists();
    void PlaceTree();
    void ApplyMode();
    void SearchRealTime();
    void StartHistory();
    void StopHistory();
    void OnSessionMessage(int kind, int code);
    void AddPassage(const _tagGPSTrackInFence& passage);
    void HandFoundVehicle(int vehicleId);
    void OnListClick(int listId);
    void OnShowOnMap();
    void SetSearchCaption(bool running);

    Host m_host;
    _tagGPSMapMarker m_marker{};
    int m_regionId = 0;
    std::wstring m_regionName;
    bool m_isRegion = false;
    int m_onMap = 0;
    int m_mode = MODE_REALTIME;
    std::unique_ptr<CDevTrackInFenceSearch> m_session;
    int m_historyRows = 0;

    wxStaticBox* m_typeGroup = nullptr;
    wxRadioButton* m_realRadio = nullptr;
    wxRadioButton* m_historyRadio = nullptr;
    wxStaticBox* m_timeGroup = nullptr;
    wxDatePickerCtrl* m_startDate = nullptr;
    wxTimePickerCtrl* m_startTime = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxTimePickerCtrl* m_endTime = nullptr;
    CXListCtrl* m_realList = nullptr;
    CXListCtrl* m_historyList = nullptr;
    CCxTextButton* m_search = nullptr;
    CCxTextButton* m_showOnMap = nullptr;
    CDlgDevTree* m_tree = nullptr;
    CDlgDevCombobox* m_picker = nullptr;
};
