/*
 * Serves row lookups from the ids and passes the row count to the list; that count is stored apart
 * from the ids and catches up with them in SyncItemCount.
 */
#include "tarvenor/fleet/areas/virtual_list_rows.h"

#include "controls/lists/list_ctrl.h"

int CVirtualListRows::GetIdAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_ids.size()))
        return -1;
    return m_ids[static_cast<size_t>(index)];
}

void CVirtualListRows::SetItemCountAndRedraw(CListCtrl* list) const
{
    if (!list)
        return;
    list->SetItemCount(m_rowCount);
    list->Refresh(false);
}

void CVirtualListRows::SyncItemCount(CListCtrl* list)
{
    m_rowCount = static_cast<int>(m_ids.size());
    if (list)
        list->SetItemCount(m_rowCount);
}
