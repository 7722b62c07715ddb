#pragma once
// The track page's lower pane: behind four stacked tab buttons the point
// list, the speed curve, the fuel curve and the list of gaps of the validity
// analysis. It follows the playback position, tells the control pane which
// point the operator picked, exports the point list and starts a recording
// search for the track's vehicle and range. Main thread only.
#include "controls/window/message_window.h"
#include "tarvenor/track/info/track_info_rules.h"

#include <wx/datetime.h>
#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

class CXListCtrl;
class CWndTrackBackInfo;
class CWndTrackSpeed;
class CWndTrackYouliang;
class CDlgRecSearchCondition;
class wxButton;
struct _VehicleTrack_S;

// What the track page gives the info pane: the control pane and the way to
// the record search.
class ITrackInfoHost {
public:
    virtual ~ITrackInfoHost() = default;
    // The control pane's target id (wnd::kNoTarget when there is none).
    virtual wnd::TargetId GetControlPaneTarget() const = 0;
    // The vehicle text and the begin and end of the control pane's form;
    // false when there is no control pane.
    virtual bool GetQueryForm(std::wstring& vehicle, wxDateTime& begin, wxDateTime& end) const = 0;
    // Switches the top bar to the record-playback module; its search
    // conditions pane, or null.
    virtual CDlgRecSearchCondition* ShowRecordPlayback() = 0;
};

class CDlgPaneTrackInfo : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 343, IDC_TAB_POINTS = 1004, IDC_TAB_SPEED = 1005, IDC_TAB_FUEL = 1006,
           IDC_TAB_GAPS = 1809, IDC_POINT_LIST = 1294, IDC_GAP_LIST = 1295, IDC_CURVE = 300 };
    // Messages the pane takes.
    enum : uint32_t {
        UM_TRACK_POSITION = 0x1602,     // wParam point index: select the row, curves up to it
        UM_TRACK_PLAY_BEGIN = 0x1604,   // playback starts: refresh both curves
        UM_TRACK_VEHICLE = 0x1605,      // a query started: fuel tab for the vehicle
        UM_TRACK_EXPORT = 0x1606,       // export the point list
        UM_TRACK_PLAY_STATE = 0x1608,   // played, paused or stopped
        UM_TRACK_LISTS_CHANGED = 0x1609, // item counts from the track
        UM_TRACK_CLEARED = 0x1611,      // the track was cleared
    };
    // Posted to the control pane: wParam the point index to show on the map.
    static constexpr uint32_t kMsgShowPoint = 0x1603;
    // Menu commands.
    enum : int { ID_RECORD_PLAYBACK = 32862, ID_EXPORT = 33291 };

    // Where the pane reads the track; DefaultEnvironment binds CTrackPlayData
    // and the device model.
    struct Environment {
        std::function<int()> pointCount;
        // Null outside 0..count-1.
        std::function<const _VehicleTrack_S*(int index)> point;
        std::function<int()> gapCount;
        std::function<std::wstring(int row, int column)> pointText;
        std::function<std::wstring(int row, int column)> gapText;
        // 1 when a gap was found for the row (its point was selected).
        std::function<int(int row)> selectGap;
        std::function<int()> vehicleId;
        // 0 stopped, 1 playing, 2 paused.
        std::function<int()> playState;
        // The track's file name ("....gps").
        std::function<std::wstring()> fileName;
        // Whether the vehicle's device has a fuel sensor (device int property 63).
        std::function<bool(int vehicleId)> hasFuel;
        // Setting 168 and the application information's level byte.
        std::function<bool()> gapTabAllowed;
        // Privilege 641 (record playback from the track).
        std::function<bool()> mayPlayRecords;
        // The spreadsheet export of a list: default name, list, title.
        std::function<int(const std::wstring& name, CXListCtrl* list, const std::wstring& title)> exportList;
        // Menu at the cursor: the command chosen, 0 for none.
        std::function<int(wxWindow* owner, const std::vector<track_info_rules::MenuEntry>& entries)> popupMenu;
    };
    static Environment DefaultEnvironment();

    CDlgPaneTrackInfo(wxWindow* parent, ITrackInfoHost* host = nullptr,
                      Environment environment = DefaultEnvironment());
    ~CDlgPaneTrackInfo() override;

    void SetHost(ITrackInfoHost* host) { m_host = host; }

    // Shows a tab (0 points, 1 speed, 2 fuel, 3 gaps); a hidden tab is refused.
    bool ShowTab(int tab);
    int GetTab() const { return m_tab; }
    bool IsTabShown(int tab) const;
    // Re-reads whether the gap tab may show (setting 168, level) and lays out.
    void UpdateGapTab();

    // Actions of the messages and the menu (tests call them too).
    void SelectPoint(int index);
    void ExportPoints();
    void RunRecordPlayback();

    CXListCtrl* GetPointList() const { return m_points; }
    CXListCtrl* GetGapList() const { return m_gaps; }
    CWndTrackSpeed* GetSpeedCurve() const { return m_speed; }
    CWndTrackYouliang* GetFuelCurve() const { return m_fuel; }
    wxButton* GetTabButton(int tab) const { return m_tabButtons[static_cast<size_t>(tab)]; }

private:
    void LayoutPane();
    void OnSize(wxSizeEvent& event);
    LRESULT OnListNotify(LPARAM lParam);
    void OnPointClick(int row);
    void OnGapDoubleClick(int row);
    void ShowPointMenu();
    void UpdateFuelTab();
    void SetCurvesIndex(int index);
    void UpdateCounts();

    Environment m_env;
    ITrackInfoHost* m_host = nullptr;
    std::array<wxButton*, 4> m_tabButtons{};
    track_info_rules::TabVisibility m_visible;
    int m_tab = 0;
    CXListCtrl* m_points = nullptr;
    CXListCtrl* m_gaps = nullptr;
    CWndTrackSpeed* m_speed = nullptr;
    CWndTrackYouliang* m_fuel = nullptr;
};
