#pragma once
// The name record of one registered alarm and the host's callback that takes
// it, as host and plug-in share them (base/alarm_plugin_records.h).
#include "base/alarm_plugin_records.h"
