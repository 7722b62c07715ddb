// The alarm classes' side of a class window's device list: its cell requests.
#include "tarvenor/alarm/classes/alarm_classify_manager.h"

#include "controls/lists/list_ctrl.h"

void CAlarmClassifyManager::GetDeviceCellText(int cls, LVItem* item)
{
    if (item && (item->mask & LVIF_TEXT))
        item->text = GetDeviceCellText(cls, item->item, item->subItem);
}
