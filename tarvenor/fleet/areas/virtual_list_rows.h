#pragma once
// The ids behind a virtual (owner-data) list: row i shows the entity with
// the i-th id. The row count is what the list was last told.
#include <vector>

class CListCtrl;

class CVirtualListRows {
public:
    void SetIds(std::vector<int> ids) { m_ids = std::move(ids); }
    void Clear()
    {
        m_ids.clear();
        m_rowCount = 0;
    }
    const std::vector<int>& GetIds() const { return m_ids; }
    int GetIdCount() const { return static_cast<int>(m_ids.size()); }
    int GetRowCount() const { return m_rowCount; }

    // The id of the row, or -1 outside the ids.
    int GetIdAt(int index) const;
    // Tells the list the row count, then repaints it.
    void SetItemCountAndRedraw(CListCtrl* list) const;
    // The row count becomes the number of ids, and the list is told.
    void SyncItemCount(CListCtrl* list);

private:
    std::vector<int> m_ids;
    int m_rowCount = 0;
};
