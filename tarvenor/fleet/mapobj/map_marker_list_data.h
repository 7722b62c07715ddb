#pragma once
// The marker list data: which of the operator's markers each of the three
// maps draws, under which handle, and the ids the marker list shows with
// their cell texts and sort order. One process-wide object; the handle maps
// are guarded for callers on any thread, the listed ids belong to the
// user-interface thread.
#include "base/mutex_lock.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMapMarkerListData {
public:
    static CMapMarkerListData* GetInstance();

    // Columns of the marker list.
    enum Column {
        kColumnId = 0,        // 1-based row number
        kColumnName = 1,
        kColumnKind = 2,      // point, rectangle, polygon, line, circle
        kColumnType = 3,      // the category chosen for the marker
        kColumnColour = 4,    // drawn as a colour column
        kColumnShare = 5,
        kColumnRemark = 6,
        kColumnLongitude = 7,
        kColumnLatitude = 8,
        kColumnRelation = 9,  // hidden: the marker id
        kColumnStatus = 10,   // hidden, empty
        kColumnCount = 11,
    };
    struct ColumnLayout {
        const wchar_t* heading; // fixed heading, or null for the language text
        int32_t textId;
        int width;
        bool hidden;
    };
    static const ColumnLayout& GetColumnLayout(int column); // column clamped into range
    // The heading of a column as the list shows it.
    static std::wstring GetColumnHeading(int column);

    // The marker's handle on the map of a mode, 0 when that map does not draw it.
    long GetHandle(int markerId, int mode);
    void SetHandle(int markerId, long handle, int mode);
    // Forgets the marker on the map of a mode; mode -1 on all three.
    void RemoveHandle(int markerId, int mode);
    // Forgets every marker of the map of a mode (its map was freed).
    void RemoveMode(int mode);
    // The check state of a row's marker: drawn on the real-time map.
    bool IsShownOnRealtimeMap(int markerId) { return GetHandle(markerId, kRealtimeMode) != 0; }

    // Lists the model's markers of kinds 1, 2, 3, 4 and 10 whose kind is not
    // hidden, in the model's order; returns the row count. The last sort is
    // kept as it was (the list shows the model's order again).
    int Fill();
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    // The id of a list row, -1 outside the list.
    int GetIdAt(int row) const;
    // The row of a listed id, -1 when it is not listed.
    int FindRow(int markerId) const;
    void SetIds(std::vector<int> ids) { m_ids = std::move(ids); }
    // Bit (1 << kind) hides that kind from the next fill.
    void SetHiddenKinds(int mask) { m_hiddenKinds = mask; }
    int GetHiddenKinds() const { return m_hiddenKinds; }

    // The text of a cell; empty outside the list or for a marker the model
    // no longer has (the row number and the id still show).
    std::wstring GetCellText(int row, int column) const;

    // Reorders the listed ids by a column's text, ties by name. False (and
    // nothing changes) when the column and direction equal the last sort.
    bool Sort(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }

private:
    static constexpr int kModes = 3;
    static constexpr int kRealtimeMode = 1;
    CMutexLock m_lock; // guards m_handles
    std::map<int, long> m_handles[kModes];
    std::vector<int> m_ids;
    int m_hiddenKinds = 0;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
};
