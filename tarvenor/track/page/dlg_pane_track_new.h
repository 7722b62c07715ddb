#pragma once
// The track playback page of the main window's content area: the control
// pane in the left column with the validity-analysis pane below it, a map
// of its own with the info pane below it, the vehicles-in-area search panel
// at the right of the map and a loading overlay. Other code reaches the
// panes through the null-safe accessors. Main thread only.
#include "base/status_records.h"
#include "controls/window/message_window.h"
#include "platform/win_types.h"
#include "tarvenor/track/info/dlg_pane_track_info.h"
#include "tarvenor/track/page/track_page_rules.h"

#include <wx/panel.h>

#include <functional>
#include <string>

class CDlgDevSearchFenceMulti;
class CDlgLoading;
class CDlgPaneMap;
class CDlgPaneTrackBackControl;
class CDlgQuibResAndBack;
class CDlgValidityAnalysisControl;

// The task a vehicle-task popup hands on (0x1613): the device number and
// the two packed times as the task holds them.
struct TrackVehicleTaskChoice {
    std::string deviceNumber;
    _tagGPSTime first;
    _tagGPSTime second;
};

class CDlgPaneTrackNew : public wnd::CMessageWindowT<wxPanel>, public ITrackInfoHost {
public:
    enum { kTemplateId = 478 };
    enum : uint32_t {
        UM_TRACK_LOADING = 0x1607,       // wParam 1 shows, 0 hides the loading overlay
        UM_TRACK_VEHICLE_TASKS = 0x1612, // a heap record of tasks for the vehicle-task popup
        UM_TRACK_TASK_QUERY = 0x1613,    // the chosen task (owned TrackVehicleTaskChoice)
        UM_TRACK_AREA_SEARCH = 0x2405,   // the map pane drew an area
    };
    static constexpr int kTextUnknownDevice = 39621;

    // What the page reads of the program; tests replace parts.
    struct Environment {
        // Everything the layout reads except the page's own size and panes.
        std::function<track_page_rules::Inputs()> layoutInputs;
        // The vehicle holding a device number; -1 none.
        std::function<int(const std::string& deviceNumber)> vehicleByDevice;
        std::function<void(int textId)> notice;
        // The control pane's query; false when there is no control pane.
        std::function<bool(CDlgPaneTrackNew& page, int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end)>
            startQuery;
        // Switches the program to the record playback page; its conditions pane or null.
        std::function<CDlgRecSearchCondition*()> showRecordPlayback;
        // The shell's layout buttons after a toggle changed.
        std::function<void()> refreshLayoutMenu;
        // The bottom bar's validity toggle after the validity pane changed it.
        std::function<void()> updateCamPaneButton;
        bool createMap = true;
    };
    static Environment DefaultEnvironment();
    // The layout inputs read from the program's settings, toggles and screen.
    static track_page_rules::Inputs ProgramLayoutInputs();

    explicit CDlgPaneTrackNew(wxWindow* parent, Environment environment = DefaultEnvironment());
    ~CDlgPaneTrackNew() override;

    // After login: the map pane starts.
    void Start();
    void LayoutPanes();

    CDlgPaneMap* GetPaneMap() const { return m_map; }
    CDlgLoading* GetLoading() const { return m_loading; }
    CDlgPaneTrackInfo* GetPaneInfo() const { return m_info; }
    CDlgValidityAnalysisControl* GetPaneValidity() const { return m_validity; }
    CDlgPaneTrackBackControl* GetPaneControl() const { return m_control; }
    CDlgDevSearchFenceMulti* GetSearchPanel() const { return m_search; }
    CDlgQuibResAndBack* GetHeader() const { return m_header; }
    bool IsLoadingShown() const { return m_loadingShown; }
    const track_page_rules::Layout& GetLastLayout() const { return m_layout; }

    // The device tree's track command: the vehicle goes to the control pane.
    void SelectVehicle(int vehicleId);
    // The record list's track playback: stop, clear, fill the form and query.
    void QueryRange(const std::wstring& vehicleText, const SYSTEMTIME& begin, const SYSTEMTIME& end);
    // The query for a vehicle task (0x1613, or called directly by the popup).
    void QueryVehicleTask(const TrackVehicleTaskChoice& task);

    // ITrackInfoHost.
    wnd::TargetId GetControlPaneTarget() const override;
    bool GetQueryForm(std::wstring& vehicle, wxDateTime& begin, wxDateTime& end) const override;
    CDlgRecSearchCondition* ShowRecordPlayback() override;

private:
    void CreatePanes();
    void BindMessages();
    void OnAreaSearch();
    void OnPaint(wxPaintEvent& event);

    Environment m_env;
    CDlgPaneMap* m_map = nullptr;
    CDlgLoading* m_loading = nullptr;
    CDlgPaneTrackInfo* m_info = nullptr;
    CDlgValidityAnalysisControl* m_validity = nullptr;
    CDlgPaneTrackBackControl* m_control = nullptr;
    CDlgDevSearchFenceMulti* m_search = nullptr;
    CDlgQuibResAndBack* m_header = nullptr;
    bool m_loadingShown = false;
    track_page_rules::Layout m_layout;
};
