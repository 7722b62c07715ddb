#pragma once
// The multi-area vehicle search panel of the track page: start, end and
// pass-through areas drawn on the page's map, each with its time window,
// searched one after the other through the in-fence session, each only over
// the vehicles the one before yielded; the vehicles left are listed, with
// track playback and export. Until the track page hosts it, it is shown in a
// frame of its own (CFrameDevSearchFenceMulti).
#include "controls/window/message_window.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/fleet/areas/area_dialog_link.h"
#include "tarvenor/fleet/areas/area_search_chain.h"
#include "tarvenor/fleet/areas/fence_search_areas.h"

#include <functional>
#include <memory>

#include <wx/frame.h>
#include <wx/panel.h>

class CCxTextButton;
class CDevTrackInFenceSearch;
class CDlgDevList;
class CXListCtrl;
class CXListCtrlAreaTime;
class wxChoice;
class wxDatePickerCtrl;
class wxTimePickerCtrl;

class CDlgDevSearchFenceMulti : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 461, kMinWidth = 340, kMaxWidth = 600 };
    enum {
        IDC_HINT = 1110,
        IDC_START_LABEL = 1786,
        IDC_END_LABEL = 1787,
        IDC_PASS_LABEL = 1788,
        IDC_START_DATE = 1326,
        IDC_START_TIME = 1325,
        IDC_END_DATE = 1327,
        IDC_END_TIME = 1324,
        IDC_ADD_PASS = 1127,
        IDC_ADD_START = 1128,
        IDC_ADD_END = 1129,
        IDC_SPAN_LABEL = 1783,
        IDC_SPAN = 1784,
        IDC_SPAN_UNIT = 1785,
        IDC_AREA_CAPTION = 1781,
        IDC_AREA_LIST = 1105,
        IDC_RESULT_CAPTION = 1782,
        IDC_RESULT_LIST = 1104,
        IDC_SEARCH = 1,
        IDC_VEHICLES = 1779,
    };
    // Commands of the result list.
    static constexpr int kCmdTrackPlayback = 33264;
    static constexpr int kCmdExport = 33291;

    explicit CDlgDevSearchFenceMulti(wxWindow* parent);
    ~CDlgDevSearchFenceMulti() override;

    // The map the add buttons ask to draw (0x2408 with wParam 1); none: the
    // buttons only remember the type.
    void SetMapTarget(wnd::TargetId map) { m_map = map; }
    // The map has finished drawing an area: it joins the search with the
    // last chosen type and its row's time.
    void AddArea(const _tagGPSMapMarker& area);
    // The width the track page gives the panel.
    int GetPanelWidth() const;
    // The vehicles searched when no chooser exists: every vehicle of the
    // model by default; tests give their own.
    void SetVehicleSource(std::function<std::vector<int32_t>()> source) { m_vehicleSource = std::move(source); }

    // For the page and tests.
    void ChooseAreaType(int type);
    void SetAreaTimes(const SYSTEMTIME& start, const SYSTEMTIME& end);
    void RunSearch();
    void OnResultCommand(int command, int row);
    // The area list's menu commands on the area at row (edit, save as
    // marker, delete, clear).
    void OnAreaCommand(int command, int row);
    bool IsSearching() const;
    CFenceSearchAreas& Areas() { return m_areas; }
    CXListCtrlAreaTime* GetAreaList() const { return m_areaList; }
    CXListCtrl* GetResultList() const { return m_resultList; }
    CCxTextButton* GetSearchButton() const { return m_search; }
    const SYSTEMTIME& GetSearchBegin() const { return m_chain.GetBegin(); }
    const SYSTEMTIME& GetSearchEnd() const { return m_chain.GetEnd(); }

private:
    void SaveAreaAsMarker(int row);
    void BuildControls();
    void Layout_();
    void RefreshAreaList();
    void StartStep(const AreaSearchStep& step);
    void ReturnToIdle();
    void OnSessionMessage(int kind, int code);
    void OnNotify(LPARAM lParam);
    int SpanSeconds() const;
    std::vector<int32_t> VehiclesToSearch();

    CFenceSearchAreas m_areas;
    CAreaSearchChain m_chain{m_areas};
    std::unique_ptr<CDevTrackInFenceSearch> m_session;
    std::unique_ptr<CDlgDevList> m_chooser;
    std::function<std::vector<int32_t>()> m_vehicleSource;
    wnd::TargetId m_map = wnd::kNoTarget;
    int m_areaType = SEARCH_AREA_PASS;

    wxDatePickerCtrl* m_startDate = nullptr;
    wxTimePickerCtrl* m_startTime = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxTimePickerCtrl* m_endTime = nullptr;
    wxChoice* m_span = nullptr;
    CXListCtrlAreaTime* m_areaList = nullptr;
    CXListCtrl* m_resultList = nullptr;
    CCxTextButton* m_search = nullptr;
    CCxTextButton* m_addButtons[3] = {};
    CCxTextButton* m_vehicles = nullptr;
    // Edits a drawn area's times while the panel lives.
    std::unique_ptr<IAreaEditDialog> m_areaEditor;
    std::unique_ptr<CScopedAreaEditDialog> m_areaEditorSlot;
};

// The panel in a frame of its own, until the track page hosts it.
class CFrameDevSearchFenceMulti : public wxFrame {
public:
    explicit CFrameDevSearchFenceMulti(wxWindow* parent);
    CDlgDevSearchFenceMulti* GetPanel() const { return m_panel; }

private:
    CDlgDevSearchFenceMulti* m_panel = nullptr;
};
