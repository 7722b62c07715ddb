#pragma once
// The records and callbacks between the host and this plug-in (declared in
// base/config_plugin_records.h): every read or
// write of a page is one synchronous call of the host's exchange callback
// with a request and a response block holding a parameter list
// (term_param_list.h). Both blocks belong to the plug-in.
#include "base/config_plugin_records.h"
