// The per-map marker handles, the marker list's ids, cells and sort.
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "platform/code_page.h"

#include <cstring>
#include <string_view>

namespace {

constexpr int32_t kTextYes = 10028;
constexpr int32_t kTextNo = 10029;

// The position in this table is the column number, so the order must match the kColumn constants
// that GetCellText switches on. An entry with a literal heading shows it as it stands; a null
// heading is looked up by its text id.
const CMapMarkerListData::ColumnLayout kColumns[CMapMarkerListData::kColumnCount] = {
    {L"ID", 0, 55, false},          {nullptr, 69101, 120, false}, {nullptr, 69118, 60, false},
    {nullptr, 69102, 80, false},    {nullptr, 33225, 40, false},  {nullptr, 69408, 35, false},
    {nullptr, 69406, 300, false},   {nullptr, 69403, 160, false}, {nullptr, 69404, 160, false},
    {L"Relation", 0, 0, true},      {L"Status", 0, 0, true},
};

// The view points into the field itself, so it must not outlive the record. The width bounds a
// field without a terminator.
std::string_view Bounded(const char* field, size_t width) { return {field, strnlen(field, width)}; }

CVMgrMyMapInfomation* Store() { return CStaticObject<CVMgrMyMapInfomation>::GetInstance(); }

// Frees an id array of the model.
struct ReleasedIds {
    int* p = nullptr;
    // Runs on every way out of Fill, also when copying the ids throws.
    ~ReleasedIds() { LIBCOMMON_Release(p); }
};

// A coordinate list: a line's own list when it has one, else the record's.
std::wstring Coordinates(const _tagGPSMapMarkerEx& marker, bool longitudes)
{
    const char* list = longitudes ? marker.pJingDu : marker.pWeiDu;
    // The choice is made for each list separately: a line with only one heap list takes the other
    // from the record's field.
    if (marker.marker.nType == MAP_MARKER_LINE && list)
        return platform::AnsiToWide(list);
    return longitudes ? platform::AnsiToWide(Bounded(marker.marker.szJingDu, sizeof marker.marker.szJingDu))
                      : platform::AnsiToWide(Bounded(marker.marker.szWeiDu, sizeof marker.marker.szWeiDu));
}

} // namespace

CMapMarkerListData* CMapMarkerListData::GetInstance()
{
    // Built on the first call and kept until the program ends; callers share the one object and
    // must not delete it.
    static CMapMarkerListData data;
    return &data;
}

const CMapMarkerListData::ColumnLayout& CMapMarkerListData::GetColumnLayout(int column)
{
    // A column outside the table is moved to the nearest end, so the returned reference is valid
    // for any number: -1 gives column 0.
    if (column < 0)
        column = 0;
    if (column >= kColumnCount)
        column = kColumnCount - 1;
    return kColumns[column];
}

std::wstring CMapMarkerListData::GetColumnHeading(int column)
{
    const ColumnLayout& layout = GetColumnLayout(column);
    return layout.heading ? std::wstring(layout.heading) : CLanguage::GetInstance()->GetString(layout.textId);
}

long CMapMarkerListData::GetHandle(int markerId, int mode)
{
    if (mode < 0 || mode >= kModes)
        return 0;
    // m_lock guards m_handles here and in the three methods below that change it.
    CAutoLock guard(&m_lock);
    const auto it = m_handles[mode].find(markerId);
    // find is used because operator[] would add an entry for every id asked about. Since 0 means
    // no handle, a stored 0 cannot be told from a missing one.
    return it == m_handles[mode].end() ? 0 : it->second;
}

void CMapMarkerListData::SetHandle(int markerId, long handle, int mode)
{
    if (mode < 0 || mode >= kModes)
        return;
    CAutoLock guard(&m_lock);
    m_handles[mode][markerId] = handle;
}

void CMapMarkerListData::RemoveHandle(int markerId, int mode)
{
    CAutoLock guard(&m_lock);
    // Mode -1 drops the marker's handle from every map. Other modes out of range do nothing, and
    // neither does an id that has no handle.
    if (mode == -1) {
        for (auto& handles : m_handles)
            handles.erase(markerId);
    } else if (mode >= 0 && mode < kModes) {
        m_handles[mode].erase(markerId);
    }
}

void CMapMarkerListData::RemoveMode(int mode)
{
    if (mode < 0 || mode >= kModes)
        return;
    CAutoLock guard(&m_lock);
    m_handles[mode].clear();
}

int CMapMarkerListData::Fill()
{
    // Cleared before the store is asked, so an empty answer leaves an empty list and not the
    // previous rows.
    m_ids.clear();
    ReleasedIds ids;
    int count = 0;
    Store()->GetAllMyMapMarkerEx(&ids.p, count, m_hiddenKinds);
    // The ids are copied because the model's array is released when this method returns.
    if (ids.p && count > 0)
        m_ids.assign(ids.p, ids.p + count);
    return GetCount();
}

int CMapMarkerListData::GetIdAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_ids.size()))
        return -1;
    return m_ids[static_cast<size_t>(row)];
}

int CMapMarkerListData::FindRow(int markerId) const
{
    // Rows move with each Fill and Sort, so a row number found here holds only until the next of
    // them.
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == markerId)
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring CMapMarkerListData::GetCellText(int row, int column) const
{
    if (row < 0 || row >= GetCount())
        return {};
    const int id = GetIdAt(row);
    // The number shown is the position in the list, so it runs 1, 2, 3 after any sort; the
    // marker's id is in the relation column. Both are answered without the store and work even for
    // a marker it no longer has.
    if (column == kColumnId)
        return std::to_wstring(row + 1);
    if (column == kColumnRelation)
        return std::to_wstring(id);
    CVMgrMyMapInfomation* store = Store();
    _tagGPSMapMarkerEx* marker = nullptr;
    // A marker that left the store after the last Fill keeps its row, but its remaining cells are
    // blank.
    if (!store->FindMapMarkerEx(id, &marker) || !marker)
        return {};
    const _tagGPSMapMarker& header = marker->marker;
    switch (column) {
    case kColumnName: return store->GetMarkerName(header);
    case kColumnKind: return store->GetMarkerType(header);
    case kColumnType: return GetMarkerTypeName(header.nMarkerType);
    case kColumnColour: return platform::AnsiToWide(Bounded(header.szColor, sizeof header.szColor));
    // Only the value 1 reads as yes; every other value reads as no.
    case kColumnShare: return CLanguage::GetInstance()->GetString(header.nShare == 1 ? kTextYes : kTextNo);
    case kColumnRemark: return store->GetMarkerRemark(header);
    case kColumnLongitude: return Coordinates(*marker, true);
    case kColumnLatitude: return Coordinates(*marker, false);
    default: return {};
    }
}

bool CMapMarkerListData::Sort(int column, bool ascending)
{
    // False tells the caller that the order did not change.
    if (column == m_sortColumn && ascending == m_sortAscending)
        return false;
    m_sortColumn = column;
    m_sortAscending = ascending;
    CVMgrMyMapInfomation* store = Store();
    // Equal keys keep their list order going up; going down they reverse.
    std::multimap<std::wstring, int> keyed;
    for (size_t row = 0; row < m_ids.size(); ++row) {
        const int id = m_ids[row];
        _tagGPSMapMarkerEx* marker = nullptr;
        std::wstring key;
        // A marker missing from the store is kept and sorts by its id as text, so sorting never
        // loses a row.
        if (!store->FindMapMarkerEx(id, &marker) || !marker) {
            key = std::to_wstring(id);
        } else {
            // The row number and the name sort by name alone.
            const std::wstring cell =
                column == kColumnId || column == kColumnName ? std::wstring() : GetCellText(static_cast<int>(row), column);
            // The name breaks ties between equal cells. Keys compare as text, not as numbers:
            // "100.5 Depot" comes before "99.1 Base".
            key = cell + L" " + store->GetMarkerName(marker->marker);
        }
        keyed.emplace(std::move(key), id);
    }
    // The list may be emptied only now, because GetCellText read it by row while the keys were
    // built.
    m_ids.clear();
    if (ascending) {
        for (const auto& entry : keyed)
            m_ids.push_back(entry.second);
    } else {
        for (auto it = keyed.rbegin(); it != keyed.rend(); ++it)
            m_ids.push_back(it->second);
    }
    return true;
}
