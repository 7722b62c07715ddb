/*
 * Keeps the drawn areas in a map by id and their list order in a separate vector of ids, so
 * methods that add or remove an area change both together. List calls turn a row index into an id
 * and then into a record, and drawing goes to whichever map pane is current at that moment.
 * BuildSearch turns the areas into ids and a time window. Vehicle ids found by the search gather
 * in m_found, and BuildFoundList must run afterwards to turn that set into the sorted rows the
 * result cells read.
 */
#include "tarvenor/fleet/areas/fence_search_areas.h"

#include "controls/base/language.h"
#include "controls/base/system_time.h"
#include "controls/lists/x_list_ctrl.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/areas/area_dialog_link.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/shell/menus/menu_manager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Language texts.
enum : int32_t {
    kAreaTextAreaType = 69102,
    kAreaTextAreaTime = 27013,
    kAreaTextAreaSpan = 69123,
    kAreaTextPassArea = 69126,
    kAreaTextStartArea = 69124,
    kAreaTextEndArea = 69125,
    kAreaTextMinutes = 39662,
    kAreaTextRowNumber = 39649,
    kAreaTextVehicle = 69101,
    kAreaTextPlateColor = 10088,
    kAreaTextDriver = 39790,
    kAreaTextContact = 39791,
    kAreaTextCompany = 39789,
    kAreaTextTrackOf = 69106,
    kAreaTextSelectedVehicle = 69100,
    kAreaTextDelete = 69107,
    kAreaTextClear = 69108,
};

// The hidden columns that hold a row's drawing state.
const wchar_t* const kAreaRelationColumn = L"Relation";
const wchar_t* const kAreaStatusColumn = L"Status";

std::wstring AreaText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

// Start and end areas are the ones whose time and span count: they bound the search window and
// show time texts, while a pass area leaves those cells empty.
bool IsTimedArea(int type) { return type == SEARCH_AREA_START || type == SEARCH_AREA_END; }

std::wstring AreaTimeText(const SYSTEMTIME& time)
{
    SYSTEMTIME copy = time;
    return FormatSystemTime(copy);
}

// Stores text narrow (UTF-8 or the system code page) into a field, cut at a
// character so that it fits with its terminator.
void PutNarrowField(char* field, size_t fieldSize, const std::wstring& text, bool utf8)
{
    std::string narrow;
    // Converting one wide character at a time lets the cut fall between characters. With a 32-byte
    // field 31 bytes are usable, so after 30 bytes a three-byte UTF-8 character is dropped whole
    // and copying stops there.
    for (wchar_t c : text) {
        const std::wstring one(1, c);
        const std::string bytes = utf8 ? platform::WideToUtf8(one) : platform::WideToAnsi(one);
        // fieldSize must be at least 1; with 0 the unsigned subtraction would wrap to a huge
        // limit.
        if (narrow.size() + bytes.size() > fieldSize - 1)
            break;
        narrow += bytes;
    }
    // Zeroing the whole field supplies the terminator and wipes any longer text the copied marker
    // still held.
    std::memset(field, 0, fieldSize);
    std::memcpy(field, narrow.data(), narrow.size());
}

SYSTEMTIME ShiftedTime(const SYSTEMTIME& time, int64_t seconds)
{
    SYSTEMTIME out = time;
    AddSecondsToSystemTime(out, time, seconds);
    return out;
}

} // namespace

// An explicit null gets the same model reads as leaving the argument out.
CFenceSearchAreas::CFenceSearchAreas(IAreaVehicleReads* reads) : m_reads(reads ? reads : ModelAreaVehicleReads()) {}

std::wstring CFenceSearchAreas::AreaTypeText(int type)
{
    switch (type) {
    case SEARCH_AREA_PASS:
        return AreaText(kAreaTextPassArea);
    case SEARCH_AREA_START:
        return AreaText(kAreaTextStartArea);
    case SEARCH_AREA_END:
        return AreaText(kAreaTextEndArea);
    default:
        return {};
    }
}

// ------------------------------------------------------------------- areas
int CFenceSearchAreas::AddArea(const _tagGPSMapMarker& marker, int type, const SYSTEMTIME& refTime, int spanSeconds)
{
    // Pass areas take rising ids from 300000, while start and end have the fixed ids 299998 and
    // 299999. The fixed ones being lower is what puts them first when BuildSearch walks the map.
    int id = 0;
    const char* colour = nullptr;
    switch (type) {
    case SEARCH_AREA_PASS:
        id = m_nextId++;
        colour = "0000FF";
        break;
    case SEARCH_AREA_START:
        id = kStartAreaId;
        colour = "008000";
        break;
    case SEARCH_AREA_END:
        id = kEndAreaId;
        colour = "FF0000";
        break;
    default:
        // An unknown type leaves before any id is used up or any state changes.
        return -1;
    }

    // The caller's marker supplies the shape; its id, type, colour and map type are then
    // overwritten, so values the caller set in those fields are lost.
    _tagSearchAreaInfo area{};
    area.marker = marker;
    area.marker.nID = id;
    area.marker.nType = 2;
    area.marker.nMarkerType = -1;
    // Six digits are copied without a terminator, so the zeroed rest of the field has to end the
    // string.
    std::memset(area.marker.szColor, 0, sizeof(area.marker.szColor));
    std::memcpy(area.marker.szColor, colour, 6);
    area.marker.usMapType =
        static_cast<uint16_t>(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_MAP_MAPTYPE));
    area.nShown = 1;
    area.nAreaType = type;
    area.stRefTime = refTime;
    area.nSpanSeconds = spanSeconds;

    // Only a start or end area can already be present, since pass ids are always new. The
    // replacement keeps its place in m_order, and the old drawing goes before the new one is made.
    if (m_areas.count(id)) {
        if (const auto map = GetCurrentMapPane())
            map->RemoveAreaMarker(id);
    } else if (type == SEARCH_AREA_START) {
        m_order.insert(m_order.begin(), id);
    } else if (type == SEARCH_AREA_END) {
        // The end area sits right behind the start area, or first without one. From {300000},
        // adding an end gives {299999, 300000}, and adding a start then gives {299998, 299999,
        // 300000}.
        const bool hasStart = !m_order.empty() && m_order.front() == kStartAreaId;
        m_order.insert(m_order.begin() + (hasStart ? 1 : 0), id);
    } else {
        m_order.push_back(id);
    }
    m_areas[id] = area;
    ShowArea(area);
    return id;
}

void CFenceSearchAreas::ShowArea(const _tagSearchAreaInfo& area)
{
    // Without a map pane only the drawing is skipped; the area stays stored and still takes part
    // in the search.
    const auto map = GetCurrentMapPane();
    if (!map)
        return;
    // Name and remark are written into a copy, so the stored marker keeps its own texts and the
    // labels are built afresh at each drawing.
    _tagSearchAreaInfo drawn = area;
    const bool utf8 = CStaticObject<CVMgrMyMapInfomation>::GetInstance()->GetFormatUtf8() != 0;
    PutNarrowField(drawn.marker.szName, sizeof(drawn.marker.szName), AreaTypeText(area.nAreaType), utf8);
    if (IsTimedArea(area.nAreaType)) {
        // The span is shown in whole minutes by integer division: 600 seconds gives 10, and 90
        // seconds gives 1.
        const std::wstring label = AreaTimeText(area.stRefTime) + L"  " + std::to_wstring(area.nSpanSeconds / 60) +
                                   L" (" + AreaText(kAreaTextMinutes) + L")";
        PutNarrowField(drawn.marker.szRemark, sizeof(drawn.marker.szRemark), label, utf8);
    }
    map->DrawAreaMarker(drawn);
}

bool CFenceSearchAreas::ToggleAreaShown(const NMListView& click)
{
    _tagSearchAreaInfo* area = AreaAt(click.iItem);
    if (!area || click.iSubItem != 0)
        return false;
    // The flag also decides the search: a hidden pass area is left out by BuildSearch, while a
    // hidden start or end area still counts.
    area->nShown = area->nShown ? 0 : 1;
    // The sender comes as a general window, so the repaint happens only if it really is a list
    // control.
    if (auto* list = dynamic_cast<CListCtrl*>(click.hdr.hwndFrom))
        list->RedrawItems(click.iItem, click.iItem);
    if (area->nShown) {
        ShowArea(*area);
    } else if (const auto map = GetCurrentMapPane()) {
        map->RemoveAreaMarker(area->marker.nID);
    }
    return true;
}

bool CFenceSearchAreas::EditArea(int index)
{
    _tagSearchAreaInfo* area = AreaAt(index);
    IAreaEditDialog* dialog = GetAreaEditDialog();
    if (!area || !dialog)
        return false;
    // The dialog works on a copy, so cancelling leaves the stored area as it was.
    _tagSearchAreaInfo edited = *area;
    if (!dialog->EditArea(edited))
        return false;
    // The id and type place the area; the dialog does not change them.
    edited.marker.nID = area->marker.nID;
    // A changed id would no longer match the key in m_areas or the entry in m_order, and a changed
    // type would no longer fit the fixed start and end ids.
    edited.nAreaType = area->nAreaType;
    *area = edited;
    // The old marker is taken off first because the edit may have changed what is drawn. A hidden
    // area is updated without being drawn.
    if (area->nShown) {
        if (const auto map = GetCurrentMapPane())
            map->RemoveAreaMarker(area->marker.nID);
        ShowArea(*area);
    }
    return true;
}

bool CFenceSearchAreas::RemoveAt(int index)
{
    if (index < 0 || index >= GetAreaCount())
        return false;
    // The id must be read before the erase, because afterwards the same index names the next area
    // or nothing.
    const int id = m_order[static_cast<size_t>(index)];
    m_order.erase(m_order.begin() + index);
    m_areas.erase(id);
    if (const auto map = GetCurrentMapPane())
        map->RemoveAreaMarker(id);
    return true;
}

void CFenceSearchAreas::RemoveAll()
{
    // The markers go while m_order still lists their ids. m_nextId is not set back, so areas added
    // later get ids that were not used before.
    if (const auto map = GetCurrentMapPane()) {
        for (int id : m_order)
            map->RemoveAreaMarker(id);
    }
    m_order.clear();
    m_areas.clear();
}

_tagSearchAreaInfo* CFenceSearchAreas::AreaAt(int index)
{
    if (index < 0 || index >= GetAreaCount())
        return nullptr;
    // The index leads to an id and the id to the record. The pointer refers into the map, so it
    // holds until that area is erased, even if others are added.
    const auto it = m_areas.find(m_order[static_cast<size_t>(index)]);
    return it == m_areas.end() ? nullptr : &it->second;
}

const _tagSearchAreaInfo* CFenceSearchAreas::GetAreaAt(int index) const
{
    // The cast lets the const lookup share AreaAt, which itself changes nothing.
    return const_cast<CFenceSearchAreas*>(this)->AreaAt(index);
}

bool CFenceSearchAreas::IsAreaShownAt(int index) const
{
    const _tagSearchAreaInfo* area = GetAreaAt(index);
    return area && area->nShown != 0;
}

const _tagSearchAreaInfo* CFenceSearchAreas::FindArea(int id) const
{
    const auto it = m_areas.find(id);
    return it == m_areas.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------ search
int CFenceSearchAreas::BuildSearch(std::vector<int>& ids, SYSTEMTIME& begin, SYSTEMTIME& end) const
{
    // Clearing first means a failed call leaves an empty id list; begin and end are then
    // untouched.
    ids.clear();
    if (m_areas.empty())
        return -1;
    const _tagSearchAreaInfo* start = FindArea(kStartAreaId);
    const _tagSearchAreaInfo* last = FindArea(kEndAreaId);
    if (!start && !last)
        return -2;
    // Ascending ids: the start area, the end area, then the search areas.
    for (const auto& [id, area] : m_areas) {
        // A start or end area goes in even when hidden, since its time bounds the window; pass
        // areas must be shown.
        if (IsTimedArea(area.nAreaType) || area.nShown)
            ids.push_back(id);
    }
    // With only one of the two present, it serves as both ends of the window.
    const _tagSearchAreaInfo& first = start ? *start : *last;
    const _tagSearchAreaInfo& finish = last ? *last : *start;
    // The window opens one span before the first time and closes one span after the last. Start
    // 10:00 with 600 seconds and end 12:00 with 300 give 09:50 to 12:05; the start alone gives
    // 09:50 to 10:10.
    begin = ShiftedTime(first.stRefTime, -static_cast<int64_t>(first.nSpanSeconds));
    end = ShiftedTime(finish.stRefTime, finish.nSpanSeconds);
    return 0;
}

void CFenceSearchAreas::Reset()
{
    // Clearing the rows also sets their row count to 0, but no list is told here. Pending ids stay
    // until MergePending takes them.
    m_foundRows.Clear();
    m_found.clear();
}

void CFenceSearchAreas::MergePending()
{
    // Both are sets, so a vehicle already found is not entered twice.
    m_found.insert(m_pending.begin(), m_pending.end());
    m_pending.clear();
}

bool CFenceSearchAreas::MergeFound(const std::set<int>& vehicles)
{
    m_found.insert(vehicles.begin(), vehicles.end());
    // The result tells whether any vehicles came in, not whether they were new: merging {5} into a
    // set that already holds 5 still returns true.
    return !vehicles.empty();
}

void CFenceSearchAreas::BuildFoundList()
{
    // Pairs of name and id sort by name first and by id among equal names. Names compare character
    // by character, so "Car 10" comes before "Car 2".
    std::vector<std::pair<std::wstring, int>> named;
    for (int id : m_found) {
        if (m_reads->HasVehicle(id))
            named.emplace_back(m_reads->GetVehicleText(id, VEHI_STR_NAME), id);
    }
    std::sort(named.begin(), named.end());
    std::vector<int> ids;
    ids.reserve(named.size());
    for (const auto& entry : named)
        ids.push_back(entry.second);
    // This replaces the ids but not the row count, so the list has to be told through
    // SyncItemCount afterwards.
    m_foundRows.SetIds(std::move(ids));
}

// ------------------------------------------------------------------- lists
void CFenceSearchAreas::InitAreaListColumns(CXListCtrl* list) const
{
    if (!list)
        return;
    // The check box style is added to the styles already set, so the others are kept.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES);
    list->InsertColumnEx(AREA_COL_SHOWN, L"", LVCFMT_LEFT, 35);
    list->InsertColumnEx(AREA_COL_TYPE, AreaText(kAreaTextAreaType), LVCFMT_LEFT, 80);
    list->InsertColumnEx(AREA_COL_TIME, AreaText(kAreaTextAreaTime), LVCFMT_LEFT, 145);
    list->InsertColumnEx(AREA_COL_SPAN, AreaText(kAreaTextAreaSpan), LVCFMT_LEFT, 60);
    // Width 0 hides the column while its index stays in use.
    list->InsertColumnEx(AREA_COL_RELATION, kAreaRelationColumn, LVCFMT_LEFT, 0);
    list->InsertColumnEx(AREA_COL_STATUS, kAreaStatusColumn, LVCFMT_LEFT, 0);
}

std::wstring CFenceSearchAreas::GetAreaCellText(int row, int column) const
{
    const _tagSearchAreaInfo* area = GetAreaAt(row);
    if (!area)
        return {};
    switch (column) {
    case AREA_COL_SHOWN:
        return L" ";
    case AREA_COL_TYPE:
        return AreaTypeText(area->nAreaType);
    case AREA_COL_TIME:
        // A pass area has no time window of its own, so its time and span cells stay empty.
        return IsTimedArea(area->nAreaType) ? AreaTimeText(area->stRefTime) : std::wstring();
    case AREA_COL_SPAN:
        return IsTimedArea(area->nAreaType) ? std::to_wstring(area->nSpanSeconds / 60) + L" " + AreaText(kAreaTextMinutes)
                                            : std::wstring();
    default:
        return {};
    }
}

void CFenceSearchAreas::GetDispInfo(NMLVDispInfo& request) const
{
    // The text is filled in only when the list asks for it; other requests leave the item
    // unchanged.
    if (request.item.mask & LVIF_TEXT)
        request.item.text = GetAreaCellText(request.item.item, request.item.subItem);
}

void CFenceSearchAreas::InitResultListColumns(CXListCtrl* list) const
{
    if (!list)
        return;
    // The plate colour column is inserted either way and only its width drops to 0, so the later
    // columns keep the indexes the cell texts are chosen by.
    const bool plate = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    list->InsertColumnEx(RESULT_COL_ROW, AreaText(kAreaTextRowNumber), LVCFMT_LEFT, 35);
    list->InsertColumnEx(RESULT_COL_VEHICLE, AreaText(kAreaTextVehicle), LVCFMT_LEFT, 85);
    list->InsertColumnEx(RESULT_COL_PLATE_COLOR, AreaText(kAreaTextPlateColor), LVCFMT_CENTER, plate ? 70 : 0);
    list->InsertColumnEx(RESULT_COL_TEXT_F, AreaText(kAreaTextDriver), LVCFMT_LEFT, 70);
    list->InsertColumnEx(RESULT_COL_TEXT_G, AreaText(kAreaTextContact), LVCFMT_LEFT, 70);
    list->InsertColumnEx(RESULT_COL_COMPANY, AreaText(kAreaTextCompany), LVCFMT_LEFT, 70);
    list->InsertColumnEx(RESULT_COL_RELATION, kAreaRelationColumn, LVCFMT_LEFT, 0);
    list->InsertColumnEx(RESULT_COL_STATUS, kAreaStatusColumn, LVCFMT_LEFT, 0);
}

std::wstring CFenceSearchAreas::GetResultCellText(int row, int column) const
{
    // Rows outside the found ids give -1 and so an empty cell, which covers a list that still asks
    // for rows after a reset.
    const int id = m_foundRows.GetIdAt(row);
    if (id < 0)
        return {};
    switch (column) {
    case RESULT_COL_ROW:
        return std::to_wstring(row + 1);
    case RESULT_COL_VEHICLE:
        return m_reads->GetVehicleText(id, VEHI_STR_NAME) + L"(" + m_reads->GetVehicleText(id, VEHI_STR_MAIN_IDNO) +
               L")";
    case RESULT_COL_PLATE_COLOR:
        return m_reads->GetVehicleText(id, VEHI_STR_PLATE_COLOR);
    case RESULT_COL_TEXT_F:
        return m_reads->GetVehicleText(id, VEHI_STR_TEXT_F);
    case RESULT_COL_TEXT_G:
        return m_reads->GetVehicleText(id, VEHI_STR_TEXT_G);
    case RESULT_COL_COMPANY:
        return m_reads->GetCompanyName(id);
    default:
        return {};
    }
}

void CFenceSearchAreas::GetResultDispInfo(NMLVDispInfo& request) const
{
    if (request.item.mask & LVIF_TEXT)
        request.item.text = GetResultCellText(request.item.item, request.item.subItem);
}

void CFenceSearchAreas::BuildResultMenu(CMenuManager& menu, bool hasResults, bool onRow)
{
    // The popup is created even without results, so the caller can test for an empty item list in
    // both cases.
    menu.CreatePopup();
    if (!hasResults)
        return;
    if (onRow) {
        menu.AddItem(kCmdResultTrack, AreaText(kAreaTextTrackOf) + L"(" + AreaText(kAreaTextSelectedVehicle) + L")");
        menu.AddSeparator();
        menu.AddItem(kCmdResultDelete, AreaText(kAreaTextDelete));
    }
    menu.AddItem(kCmdResultClear, AreaText(kAreaTextClear));
}

int CFenceSearchAreas::ShowResultMenu(const NMListView& click, wxWindow* window) const
{
    // Rows are counted from the ids held here, not from what the list was last told. A click below
    // the last row offers only the clear item.
    const int rows = m_foundRows.GetIdCount();
    CMenuManager menu;
    BuildResultMenu(menu, rows > 0, click.iItem >= 0 && click.iItem < rows);
    if (menu.GetItems().empty())
        return 0;
    return menu.TrackAtCursor(window);
}
