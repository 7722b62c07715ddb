// The time a date picker and a time picker show, as a system time, and back.
#pragma once

#include "platform/win_types.h"

#include <wx/datetime.h>

class wxDatePickerCtrl;
class wxTimePickerCtrl;

namespace area_pickers {

wxDateTime DateTimeOf(const SYSTEMTIME& time);
SYSTEMTIME PickedTime(const wxDatePickerCtrl* date, const wxTimePickerCtrl* time);

} // namespace area_pickers
