#pragma once
// The data behind the multi-area vehicle search window: the areas the
// operator drew (search areas, at most one start and one end area) with their
// list order and their drawing on the map, the search request made from them,
// the vehicles found, and the cell texts of the window's two virtual lists.
// The map is reached through the current map pane (map_pane_link.h), the area
// dialog through its slot (area_dialog_link.h). Main thread only.
#include "controls/lists/list_ctrl.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/fleet/areas/area_vehicle_reads.h"
#include "tarvenor/fleet/areas/virtual_list_rows.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CMenuManager;
class CXListCtrl;
class wxWindow;

class CFenceSearchAreas {
public:
    static constexpr int kFirstSearchAreaId = 300000;
    static constexpr int kStartAreaId = 299998;
    static constexpr int kEndAreaId = 299999;

    // Area list columns; the two last are hidden.
    enum { AREA_COL_SHOWN, AREA_COL_TYPE, AREA_COL_TIME, AREA_COL_SPAN, AREA_COL_RELATION, AREA_COL_STATUS };
    // Result list columns; the two last are hidden.
    enum {
        RESULT_COL_ROW,
        RESULT_COL_VEHICLE,
        RESULT_COL_PLATE_COLOR,
        RESULT_COL_TEXT_F,
        RESULT_COL_TEXT_G,
        RESULT_COL_COMPANY,
        RESULT_COL_RELATION,
        RESULT_COL_STATUS,
    };

    // Commands of the result list's menu.
    static constexpr int kCmdResultTrack = 32956;
    static constexpr int kCmdResultDelete = 33286;
    static constexpr int kCmdResultClear = 33287;

    explicit CFenceSearchAreas(IAreaVehicleReads* reads = ModelAreaVehicleReads());

    // ---- Areas
    // Adds the marker as an area of the type (ESearchAreaType), shown, and
    // draws it; a second start or end area replaces the first. The area id, or
    // -1 for an unknown type.
    int AddArea(const _tagGPSMapMarker& marker, int type, const SYSTEMTIME& refTime, int spanSeconds);
    // Draws the area on the current map pane, named by its type and, for a
    // start or end area, labelled with its time window.
    void ShowArea(const _tagSearchAreaInfo& area);
    // A click on the first column of an area row flips whether the area is
    // shown, repaints the row and draws or removes the area. True when flipped.
    bool ToggleAreaShown(const NMListView& click);
    // Opens the area dialog on the area at the list index; when confirmed,
    // a shown area is drawn anew. True when confirmed.
    bool EditArea(int index);
    bool RemoveAt(int index);
    void RemoveAll();

    int GetAreaCount() const { return static_cast<int>(m_order.size()); }
    const std::vector<int>& GetAreaOrder() const { return m_order; }
    // By list index; null outside.
    const _tagSearchAreaInfo* GetAreaAt(int index) const;
    bool IsAreaShownAt(int index) const;
    const _tagSearchAreaInfo* FindArea(int id) const;

    // ---- Search
    // The request: the start and end area ids as present, then every shown
    // search area, ascending, and the time window. 0; -1 without areas; -2
    // without a start and an end area.
    int BuildSearch(std::vector<int>& ids, SYSTEMTIME& begin, SYSTEMTIME& end) const;
    // Empties the found vehicles before a new search.
    void Reset();
    void AddPending(int vehicleId) { m_pending.insert(vehicleId); }
    // Moves the pending vehicles into the found set.
    void MergePending();
    // Adds the vehicles to the found set; true when there were any.
    bool MergeFound(const std::set<int>& vehicles);
    // The found vehicles in list order: by name, then id; vehicles no longer
    // in the model are left out.
    void BuildFoundList();
    const std::set<int>& GetFoundSet() const { return m_found; }
    const std::set<int>& GetPendingSet() const { return m_pending; }
    CVirtualListRows& GetFoundRows() { return m_foundRows; }

    // ---- Lists
    void InitAreaListColumns(CXListCtrl* list) const;
    // Fills request.item.text for an area row.
    void GetDispInfo(NMLVDispInfo& request) const;
    std::wstring GetAreaCellText(int row, int column) const;
    void InitResultListColumns(CXListCtrl* list) const;
    void GetResultDispInfo(NMLVDispInfo& request) const;
    std::wstring GetResultCellText(int row, int column) const;
    // With results, the result menu at the cursor over window; the command
    // chosen, 0 for none.
    int ShowResultMenu(const NMListView& click, wxWindow* window) const;

    // The result menu's items: on a row the track item, a separator and the
    // delete item; the clear item whenever there are results; nothing without.
    static void BuildResultMenu(CMenuManager& menu, bool hasResults, bool onRow);
    // Text of an area type ("" for an unknown one).
    static std::wstring AreaTypeText(int type);

private:
    _tagSearchAreaInfo* AreaAt(int index);

    IAreaVehicleReads* m_reads;
    int m_nextId = kFirstSearchAreaId;
    std::vector<int> m_order;                     // area ids in list order
    std::map<int, _tagSearchAreaInfo> m_areas;    // by id
    CVirtualListRows m_foundRows;                 // found vehicle ids in list order
    std::set<int> m_found;
    std::set<int> m_pending;                      // of the search in progress
};
