#pragma once
// One entry of a vehicle's alarm list and the host's callback that takes it,
// as host and plug-in share them (base/alarm_plugin_records.h).
#include "base/alarm_plugin_records.h"
