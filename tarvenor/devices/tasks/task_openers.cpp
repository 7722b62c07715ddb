/*
 * Maps a window name to a modal run of the task query window; a known name without values opens
 * nothing but still counts as recognised.
 */
#include "tarvenor/devices/tasks/task_openers.h"

#include "tarvenor/devices/tasks/dlg_task_query.h"

namespace dev_tasks {

bool RequestWindow(wxWindow* parent, const std::string& window, const std::vector<long>& values)
{
    if (window == "CDlgTaskQuery") {
        if (values.empty())
            return true;
        CDlgTaskQuery query(parent);
        query.m_nVehicleId = static_cast<int>(values[0]);
        RunModal(query);
        return true;
    }
    return false;
}

} // namespace dev_tasks
