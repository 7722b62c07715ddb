#pragma once
// The decoder front's log writer (module name "libframedec").
#include "base/log_writer.h"

CLogWriter* FrameDecLog();
