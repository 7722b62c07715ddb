// The program's alarm query window.
#include "tarvenor/alarm/query/alarm_query_opener.h"

#include "tarvenor/alarm/query/dlg_alarm_query.h"

#include <wx/weakref.h>

namespace {

// Destroyed with its parent; the reference then reads null.
wxWeakRef<CDlgAlarmQuery>& AlarmQueryWindow()
{
    static wxWeakRef<CDlgAlarmQuery> window;
    return window;
}

} // namespace

CDlgAlarmQuery* ShowAlarmQueryWindow(wxWindow* parent)
{
    wxWeakRef<CDlgAlarmQuery>& window = AlarmQueryWindow();
    if (!window) {
        if (!parent)
            return nullptr;
        window = new CDlgAlarmQuery(parent);
        window->CentreOnParent();
    }
    window->Show();
    window->Raise();
    return window.get();
}

CDlgAlarmQuery* FindAlarmQueryWindow() { return AlarmQueryWindow().get(); }
