/*
 * Turns the area store's shown flag into a row's 1 or 0, with 0 while no store is set.
 */
#include "tarvenor/fleet/areas/area_list_ctrl.h"

#include "tarvenor/fleet/areas/fence_search_areas.h"

int CXListCtrlAreaTime::GetItemDataV(int item)
{
    return m_areas && m_areas->IsAreaShownAt(item) ? 1 : 0;
}
