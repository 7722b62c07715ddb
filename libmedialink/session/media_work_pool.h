#pragma once
// The library's work pool, which runs the started sessions; null while the
// library is not initialised.
#include "components/libworkpool/workpool.h"

WORKPOOL_HANDLE MediaWorkPool();
